#pragma once
#include <string>
#include <string_view>

// `path` with the extension of its file name replaced by `extension` (".s19"), or added; an
// empty `extension` takes the extension off.
std::string ChangeFileExt(std::string_view path, std::string_view extension);
