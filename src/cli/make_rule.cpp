/*
 * Works in two steps, first turning each name into an escaped word in memory and then writing the
 * rule from those words, so a refused name leaves the writer untouched.
 */
#include "cli/make_rule.h"

namespace vorla {

[[nodiscard]] bool makeWord(const std::string& name, std::string& word) {
    word.clear();
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ' ' || c == '\t' || c == '#' || c == ':') {
            word += '\\';
        } else if (c == '$') {
            word += '$';
        } else if (byte < 0x20 || byte == 0x7F || c == ';') {
            // make ends a rule's words at a ';' before anything can escape it.
            return false;
        }
        word += c;
    }
    // An empty name makes no word and is refused like a bad byte.
    return !word.empty();
}

[[nodiscard]] bool writeMakeRule(TextWriter& out, const std::string& target, const std::string& source,
                   const std::vector<std::string>& textures, std::string& unnamed) {
    // words[0] is the target, words[1] the source, and the textures start at words[2].
    std::vector<std::string> words;
    for (const std::string* name : {&target, &source}) {
        words.emplace_back();
        if (!makeWord(*name, words.back())) {
            unnamed = *name;
            return false;
        }
    }
    for (const std::string& texture : textures) {
        words.emplace_back();
        if (!makeWord(texture, words.back())) {
            unnamed = texture;
            return false;
        }
    }
    out.str(words[0].c_str());
    out.put(':');
    for (std::size_t k = 1; k < words.size(); ++k) {
        out.put(' ');
        out.str(words[k].c_str());
    }
    out.put('\n');
    for (std::size_t k = 2; k < words.size(); ++k) {
        out.put('\n');
        out.str(words[k].c_str());
        out.str(":\n");
    }
    return true;
}

}  // namespace vorla
