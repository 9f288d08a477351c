// The error classes every program raises. Each carries the exact user-visible text and the class
// name that the unhandled-error report shows ("Exception %s in module %s at %p.").
// Platform-free: the texts that need the system's description of a cause take it as an argument.
#pragma once

#include <stdexcept>
#include <string>

namespace brv {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
  virtual const char* ClassName() const { return "Exception"; }
};

#define BRV_ERROR_CLASS(Name, Base)                                     \
  class Name : public Base {                                            \
   public:                                                              \
    using Base::Base;                                                   \
    const char* ClassName() const override { return #Name; }            \
  }

BRV_ERROR_CLASS(EStreamError, Exception);
BRV_ERROR_CLASS(EFOpenError, EStreamError);     // "Cannot open file "%s". %s"
BRV_ERROR_CLASS(EFCreateError, EStreamError);   // "Cannot create file "%s". %s"
BRV_ERROR_CLASS(EReadError, EStreamError);      // "Stream read error"
BRV_ERROR_CLASS(EWriteError, EStreamError);     // "Stream write error"
BRV_ERROR_CLASS(EResNotFound, Exception);       // "Resource %s not found"
BRV_ERROR_CLASS(EInvalidGraphic, Exception);    // "Bitmap image is not valid"
BRV_ERROR_CLASS(ERegistryException, Exception); // "Failed to set data for '%s'"
BRV_ERROR_CLASS(EZDecompressionError, Exception); // "Error"

#undef BRV_ERROR_CLASS

// The system's texts, built exactly as the user sees them.
inline std::string CannotOpenFileText(const std::string& path, const std::string& cause) {
  return "Cannot open file \"" + path + "\". " + cause;
}
inline std::string CannotCreateFileText(const std::string& path, const std::string& cause) {
  return "Cannot create file \"" + path + "\". " + cause;
}
inline std::string ResourceNotFoundText(const std::string& name) { return "Resource " + name + " not found"; }
inline std::string FailedToSetDataText(const std::string& valueName) {
  return "Failed to set data for '" + valueName + "'";
}
inline const char* const kStreamWriteErrorText = "Stream write error";
inline const char* const kStreamReadErrorText = "Stream read error";
inline const char* const kBitmapNotValidText = "Bitmap image is not valid";
inline const char* const kDecompressionErrorText = "Error";

}  // namespace brv
