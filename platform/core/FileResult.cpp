#include "FileResult.h"

#include <cerrno>
#include <cstring>
#include <utility>

bool TFileResult::IsMissing() const {
  return Kind == TKind::System && Part == TPart::File && (Error == ENOENT || Error == ENOTDIR);
}

TFileResult TFileResult::SystemError(int error, TPart part, std::string partPath) {
  TFileResult result;
  result.Kind = TKind::System;
  result.Error = error;
  result.Part = part;
  result.PartPath = std::move(partPath);
  return result;
}

std::string EnglishFileReason(const TFileResult& result) {
  std::string reason;
  switch (result.Kind) {
    case TFileResult::TKind::Ok: return {};
    case TFileResult::TKind::NotRegular: reason = "Not a regular file"; break;
    case TFileResult::TKind::TooLarge:
      reason = result.Limit >= (1u << 20) && result.Limit % (1u << 20) == 0
                   ? "Larger than " + std::to_string(result.Limit >> 20) + " MB"
                   : "Larger than " + std::to_string(result.Limit) + " bytes";
      break;
    case TFileResult::TKind::System: reason = std::strerror(result.Error); break;
  }
  switch (result.Part) {
    case TFileResult::TPart::File:
    case TFileResult::TPart::Folder: break;
    case TFileResult::TPart::TemporaryFolder:
      reason = "Temporary folder \"" + result.PartPath + "\": " + reason;
      break;
    case TFileResult::TPart::KeptCopyFolder:
      reason = "Folder for the old contents \"" + result.PartPath + "\": " + reason;
      break;
  }
  if (!result.KeptIn.empty()) reason += "; the old contents are kept in " + result.KeptIn;
  return reason;
}
