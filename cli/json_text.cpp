/*
 * Writes a JSON value as text with a fixed layout. AppendValue walks the value recursively and
 * indents by depth, and sends keys and strings through AppendString, which escapes them and
 * replaces bytes that are not valid UTF-8. Other values are left to the library's dump.
 */
#include "json_text.h"

#include <cstdint>
#include <cstdio>

namespace kelvo::cli {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence that starts at text[at], or 0 when there is none.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // These bounds apply to the second byte only, where some leads allow a narrower range; later
    // bytes may be anything from 0x80 to 0xBF.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused here, before its later bytes are read.
    if (at + length > text.size()) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

void AppendString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const std::size_t length = SequenceLength(text, at);
        if (length == 0) {
            out += kReplacement;
            // Only one byte is skipped, so each stray byte gets its own mark: E2 82 41 becomes two
            // replacements and then "A".
            ++at;
            continue;
        }
        if (length > 1) {
            out.append(text.substr(at, length));
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\b') {
            out += "\\b";
        } else if (c == '\f') {
            out += "\\f";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (static_cast<std::uint8_t>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
        at += length;
    }
    out += '"';
}

void AppendValue(std::string& out, const nlohmann::json& value, int level) {
    // Items stand one level deeper than the closing bracket: at level 0 they get four spaces and
    // the bracket none.
    const std::string inner(static_cast<std::size_t>(4 * (level + 1)), ' ');
    const std::string outer(static_cast<std::size_t>(4 * level), ' ');
    if (value.is_object()) {
        out += "{\n";
        // Counts the items still to come, so the last one gets no comma. In an empty object the
        // loop never runs and the count is not lowered below zero.
        std::size_t left = value.size();
        for (const auto& [key, item] : value.items()) {
            out += inner;
            AppendString(out, key);
            out += ": ";
            AppendValue(out, item, level + 1);
            out += --left > 0 ? ",\n" : "\n";
        }
        out += outer + "}";
    } else if (value.is_array()) {
        out += "[\n";
        std::size_t left = value.size();
        for (const auto& item : value) {
            out += inner;
            AppendValue(out, item, level + 1);
            out += --left > 0 ? ",\n" : "\n";
        }
        out += outer + "]";
    } else if (value.is_string()) {
        AppendString(out, value.get_ref<const std::string&>());
    } else {
        out += value.dump();
    }
}

}  // namespace

std::string JsonText(const nlohmann::json& value) {
    std::string out;
    AppendValue(out, value, 0);
    out += '\n';
    return out;
}

}  // namespace kelvo::cli
