#include "SerialPortMap.h"

#include <cctype>

void TSerialPortMap::SetPath(const std::string& comName, const std::string& path) {
  if (path.empty())
    FPaths.erase(comName);
  else
    FPaths[comName] = path;
}

std::string TSerialPortMap::GetPath(const std::string& comName) const {
  if (auto it = FPaths.find(comName); it != FPaths.end()) return it->second;
  if (comName.size() < 4 || comName.compare(0, 3, "COM") != 0) return {};
  unsigned number = 0;
  for (std::size_t i = 3; i < comName.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(comName[i])) || number > 1000) return {};
    number = number * 10 + unsigned(comName[i] - '0');
  }
  if (number == 0) return {};
  return "/dev/ttyS" + std::to_string(number - 1);
}
