#pragma once

#include <exception>
#include <string>

#include "tarn/base/export.h"

// The one error type that reaches the host. The key names a resource text
// ("VA_ERROR_FILE_FORMAT", "VA_ERROR_CANCEL" ...); the detail says what and where.
class TARN_API Exception : public std::exception {
public:
    explicit Exception(std::string key, std::string detail = {});

    const std::string& Key() const noexcept { return key_; }
    const std::string& Detail() const noexcept { return detail_; }

    // "KEY: detail", or the key alone when there is no detail.
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string key_;
    std::string detail_;
    std::string what_;
};
