#pragma once

// Marks what the shared library exports. The library is built with hidden
// visibility, so a class or function that a host calls must carry TARN_API; a host
// that links against a symbol without it fails to link. Header-only templates and
// inline functions need no mark.
#if defined(_WIN32)
#if defined(TARN_BUILDING)
#define TARN_API __declspec(dllexport)
#else
#define TARN_API __declspec(dllimport)
#endif
#else
#define TARN_API __attribute__((visibility("default")))
#endif
