/*
 * Reads and writes the basic-information text: ParseBasicInfo cuts each field out at its place,
 * and WriteBasicInfo starts from kBasicInfoChars zero bytes and lays each field over its place.
 */
#include "format/BasicInfo.h"

namespace kv::format {
namespace {

// Where each field lies in the text, counted from 0.
struct FieldPlace {
    std::size_t at;
    std::size_t width;
};
constexpr FieldPlace kIdentity{0, kRemoteIdentityChars};
constexpr FieldPlace kMajorVersion{64, 2};
constexpr FieldPlace kMinorVersion{66, 2};
constexpr FieldPlace kTypeCode{70, 4};

std::string FieldOf(std::string_view text, FieldPlace place) {
    // A text ending inside a field gives the part that is there: with 67 characters the minor
    // version is one character, with 66 it is empty.
    return place.at < text.size() ? std::string(text.substr(place.at, place.width)) : std::string();
}

void PlaceField(std::string& text, FieldPlace place, std::string_view value) {
    std::string field(value.substr(0, place.width));
    // Exactly `width` characters replace `width` characters, so the text keeps its length.
    field.resize(place.width, ' ');
    text.replace(place.at, place.width, field);
}

}  // namespace

BasicInfo ParseBasicInfo(std::string_view text) {
    return {FieldOf(text, kIdentity), FieldOf(text, kMajorVersion), FieldOf(text, kMinorVersion),
            FieldOf(text, kTypeCode)};
}

std::string WriteBasicInfo(const BasicInfo& info) {
    std::string text(kBasicInfoChars, '\0');
    PlaceField(text, kIdentity, info.identity);
    PlaceField(text, kMajorVersion, info.majorVersion);
    PlaceField(text, kMinorVersion, info.minorVersion);
    PlaceField(text, kTypeCode, info.typeCode);
    return text;
}

}  // namespace kv::format
