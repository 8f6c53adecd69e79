/*
 * Builds the what text once, from the already initialised key_ and detail_.
 */
#include "platform/fellbase/exception.h"

Exception::Exception(std::string key, std::string detail)
    : key_(std::move(key)), detail_(std::move(detail)),
      what_(detail_.empty() ? key_ : key_ + ": " + detail_) {}
