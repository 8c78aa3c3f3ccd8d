#include "FileName.h"

std::string ChangeFileExt(std::string_view path, std::string_view extension) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  const bool hasExtension =
      dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  std::string result(hasExtension ? path.substr(0, dot) : path);
  result += extension;
  return result;
}
