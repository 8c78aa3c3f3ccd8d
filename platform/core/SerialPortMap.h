#pragma once
#include <map>
#include <string>

// Which serial device each COM name stands for ("COM1" -> "/dev/ttyS0" unless set otherwise).
// Each program fills its map from its settings file and hands it to the ports; tests point
// names at ptys.
class TSerialPortMap {
 public:
  // An empty path brings back the default.
  void SetPath(const std::string& comName, const std::string& path);
  // "COM<n>" without an own entry gives /dev/ttyS<n-1>; an unknown name gives "".
  std::string GetPath(const std::string& comName) const;

 private:
  std::map<std::string, std::string> FPaths;
};
