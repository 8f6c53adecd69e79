#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "platform/cairn/convert.h"
#include "platform/cairn/settings.h"
#include "tarn/volume/volumesettings.h"

// The settings in the host's configuration store: section "VOLUME", one key per
// value, named "Volume" and the value's name (the list of keys is at Save in the
// header).

namespace {

std::string Numbered(std::string_view key, std::size_t number) {
    std::string text(key);
    text += std::to_string(number);
    return text;
}

// The number that the whole text is (a "+" in front allowed); false for any other
// text, for a number out of range and for one that is not finite.
template <class T> bool ParseWhole(std::string_view text, T& value) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    T parsed{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(parsed))
            return false;
    }
    value = parsed;
    return true;
}

// A key that is there and holds a number sets value; otherwise value stays.
template <class T> void ReadNumber(const cairn::Config& config, std::string_view key, T& value) {
    std::string text;
    if (config.Lookup(RmVolumeSettings::Section, key, text))
        ParseWhole(text, value);
}

void ReadText(const cairn::Config& config, std::string_view key, std::string& value) {
    config.Lookup(RmVolumeSettings::Section, key, value);
}

bool WriteReal(cairn::Config& config, std::string_view key, double value) {
    if (!std::isfinite(value))
        return config.SetString(RmVolumeSettings::Section, key, "");
    return config.SetReal(RmVolumeSettings::Section, key, value, -1);
}

// The patterns of a selection set in one text, separated by ";". Inside a pattern
// "\;" stands for ";" and "\\" for "\"; a blank or tab at a pattern's start or end,
// which the store would drop at the ends of the text, is written "\s" or "\t". A "\"
// before any other character stands for that character. Empty patterns are left
// out: they name no surface.
std::string JoinPatterns(const VmStringSet& patterns) {
    std::string text;
    for (const std::string& pattern : patterns) {
        if (pattern.empty())
            continue;
        if (!text.empty())
            text += ';';
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const char c = pattern[i];
            const bool atEnd = i == 0 || i + 1 == pattern.size();
            if (atEnd && c == ' ')
                text += "\\s";
            else if (atEnd && c == '\t')
                text += "\\t";
            else if (c == ';' || c == '\\')
                text.append(1, '\\').append(1, c);
            else
                text += c;
        }
    }
    return text;
}

VmStringSet SplitPatterns(std::string_view text) {
    VmStringSet patterns;
    std::string pattern;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            pattern += next == 's' ? ' ' : next == 't' ? '\t' : next;
        } else if (c == ';') {
            if (!pattern.empty())
                patterns.insert(std::move(pattern));
            pattern.clear();
        } else {
            pattern += c;
        }
    }
    if (!pattern.empty())
        patterns.insert(std::move(pattern));
    return patterns;
}

} // namespace

void RmVolumeSettings::Load(cairn::Config const& config) {
    int flagWord = static_cast<int>(flags);
    ReadNumber(config, "VolumeFlags", flagWord);
    flags = static_cast<unsigned int>(flagWord);
    ReadText(config, "VolumeName", name);
    ReadNumber(config, "VolumeSelectMode", selectMode);
    std::string patterns;
    if (config.Lookup(Section, "VolumeSurfaces", patterns))
        selection = SplitPatterns(patterns);
    ReadNumber(config, "VolumeThinLimit", thinLimit);
    ReadNumber(config, "VolumeThinSlopeLimit", thinSlopeLimit);
    ReadNumber(config, "VolumeRockSlopeLimit", rockSlopeLimit);
    ReadNumber(config, "VolumeStart", startChainage);
    ReadNumber(config, "VolumeEnd", endChainage);
    ReadNumber(config, "VolumeHostValue", hostValue);
    ReadNumber(config, "VolumeHostNumber", hostNumber);
    ReadText(config, "VolumeCanalPattern", canalPattern);
    ReadNumber(config, "VolumeContinueDistance", continueDistance);
    for (std::size_t i = 0; i < canalSlopes.size(); ++i)
        ReadNumber(config, Numbered("VolumeCanalSlope", i + 1), canalSlopes[i]);
    for (std::size_t i = 0; i < continuation.size(); ++i) {
        Continuation& entry = continuation[i];
        ReadText(config, Numbered("VolumeContinueCode", i + 1), entry.code);
        ReadNumber(config, Numbered("VolumeContinueMode", i + 1), entry.mode);
        ReadNumber(config, Numbered("VolumeContinueSlope", i + 1), entry.slope);
    }
}

void RmVolumeSettings::Load() {
    Load(cairn::Settings::GetConfig());
}

bool RmVolumeSettings::Save(cairn::Config& config) const {
    cairn::Config::Batch batch(config);
    config.SetInt(Section, "VolumeFlags", static_cast<int>(flags));
    config.SetString(Section, "VolumeName", name);
    config.SetInt(Section, "VolumeSelectMode", selectMode);
    config.SetString(Section, "VolumeSurfaces", JoinPatterns(selection));
    WriteReal(config, "VolumeThinLimit", thinLimit);
    WriteReal(config, "VolumeThinSlopeLimit", thinSlopeLimit);
    WriteReal(config, "VolumeRockSlopeLimit", rockSlopeLimit);
    WriteReal(config, "VolumeStart", startChainage);
    WriteReal(config, "VolumeEnd", endChainage);
    WriteReal(config, "VolumeHostValue", hostValue);
    config.SetInt(Section, "VolumeHostNumber", hostNumber);
    config.SetString(Section, "VolumeCanalPattern", canalPattern);
    WriteReal(config, "VolumeContinueDistance", continueDistance);
    for (std::size_t i = 0; i < canalSlopes.size(); ++i)
        WriteReal(config, Numbered("VolumeCanalSlope", i + 1), canalSlopes[i]);
    for (std::size_t i = 0; i < continuation.size(); ++i) {
        const Continuation& entry = continuation[i];
        config.SetString(Section, Numbered("VolumeContinueCode", i + 1), entry.code);
        config.SetInt(Section, Numbered("VolumeContinueMode", i + 1), entry.mode);
        WriteReal(config, Numbered("VolumeContinueSlope", i + 1), entry.slope);
    }
    return batch.Commit();
}

bool RmVolumeSettings::Save() const {
    return Save(cairn::Settings::GetConfig());
}
