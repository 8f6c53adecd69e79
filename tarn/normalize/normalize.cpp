/*
 * Reads and writes the options for normalization and for text conversion as keys in one section of
 * a configuration store. Both classes work alike: Load fills the fields from the store, and Save
 * writes them back under the same keys within a batch that it commits last. A null store selects
 * the one from cairn::Settings.
 */
#include "tarn/normalize/normalize.h"

#include "platform/cairn/settings.h"

namespace {

cairn::Config& Store(cairn::Config* config) {
    return config ? *config : cairn::Settings::GetConfig();
}

} // namespace

void RmNormalize::Load(cairn::Config* config, const std::string& section) {
    const cairn::Config& store = Store(config);
    // The text already held serves as the fallback, whereas the numbers below fall back to 0
    // whatever they held before.
    areaCodes_ = store.GetString(section, "NormalizeAreaCode", areaCodes_);
    areaCity_ = store.GetString(section, "NormalizeAreaCity", areaCity_);
    areaFormats_ = store.GetString(section, "NormalizeAreaFormat", areaFormats_);
    flags_ = static_cast<unsigned int>(store.GetInt(section, "NormalizeFlag", 0));
    // At 0 RmMapFile::Normalize skips the text angle step even when its flag is set.
    rotateMode_ = store.GetInt(section, "NormalizeRotate", 0);
    sortKeys_ = store.GetString(section, "NormalizeSort", sortKeys_);
    // The sign picks which closed lines are turned: an area of -12.5 times 1 is below zero and
    // turns the line, while 0 turns none.
    lineOrientation_ = store.GetInt(section, "NormalizeLine", 0);
    sameOptions_ = store.GetInt(section, "NormalizeSame", 0);
}

void RmNormalize::Save(cairn::Config* config, const std::string& section) const {
    cairn::Config& store = Store(config);
    cairn::Config::Batch batch(store);
    store.SetString(section, "NormalizeAreaCode", areaCodes_);
    store.SetString(section, "NormalizeAreaCity", areaCity_);
    store.SetString(section, "NormalizeAreaFormat", areaFormats_);
    // Load casts back to unsigned, so the bits survive the signed store.
    store.SetInt(section, "NormalizeFlag", static_cast<int>(flags_));
    store.SetInt(section, "NormalizeRotate", rotateMode_);
    store.SetString(section, "NormalizeSort", sortKeys_);
    store.SetInt(section, "NormalizeLine", lineOrientation_);
    store.SetInt(section, "NormalizeSame", sameOptions_);
    batch.Commit();
}

void RmTextConvert::Load(cairn::Config* config, const std::string& section) {
    const cairn::Config& store = Store(config);
    mode_ = store.GetInt(section, "TextConvertMode", 0);
    // Falls back to 1, unlike the other numbers.
    flag_ = store.GetInt(section, "TextConvertFlag", 1);
    distance_ = store.GetReal(section, "TextConvertDist", 0.0);
    code_ = store.GetString(section, "TextConvertCode", code_);
    point_ = store.GetString(section, "TextConvertPoint", point_);
}

void RmTextConvert::Save(cairn::Config* config, const std::string& section) const {
    cairn::Config& store = Store(config);
    cairn::Config::Batch batch(store);
    store.SetInt(section, "TextConvertMode", mode_);
    store.SetInt(section, "TextConvertFlag", flag_);
    store.SetReal(section, "TextConvertDist", distance_, 3);
    store.SetString(section, "TextConvertCode", code_);
    store.SetString(section, "TextConvertPoint", point_);
    batch.Commit();
}
