/*
 * Returns TARN_VERSION, so the text is fixed when the library is built.
 */
#include "tarn/version.h"

namespace tarn {
const char* Version() {
    return TARN_VERSION;
}
} // namespace tarn
