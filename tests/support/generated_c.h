// Reading back a generated C file in the tests: its Vtx_tn arrays and Gfx
// lists as data, a replay of an object list through the microcode's
// 16-entry vertex buffer, and a compile of the file with the system C
// compiler against graphics_standin.h.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "test_util.h"

namespace generated {

// One line {X,Y,Z,flag,U,V,NX,NY,NZ,alpha} of a vertex array.
struct VertexLine {
    std::array<long, 10> values{};
    long x() const { return values[0]; }
    long y() const { return values[1]; }
    long z() const { return values[2]; }
    long u() const { return values[4]; }
    long v() const { return values[5]; }
    std::array<long, 3> normal() const { return {values[6], values[7], values[8]}; }
    // A Vtx_t row (-l:bake): {{X,Y,Z},flag,{U,V},{R,G,B,A}}, its colour where
    // the normal and alpha stand.
    std::array<long, 4> colour() const { return {values[6], values[7], values[8], values[9]}; }
};

// One command of a Gfx list: the macro's name and its arguments as written.
struct Command {
    std::string macro;
    std::vector<std::string> args;
};

// One call Way_TYPE(x,y,z); of a waypoint function.
struct WaypointCall {
    std::string function;
    long x = 0, y = 0, z = 0;
};

struct File {
    std::map<std::string, std::vector<VertexLine>> vertexArrays;
    // Those of them of type Vtx_t, their rows coloured (-l:bake).
    std::set<std::string> colouredArrays;
    // Rows of the two forms: flat (the default file) and braced (-g).
    std::size_t flatRows = 0, bracedRows = 0;
    // The -g profile ("f3dex2") named by the file's microcode check; empty
    // without one.
    std::string profile;
    std::vector<std::string> vertexArrayOrder;
    std::map<std::string, std::vector<Command>> displayLists;
    std::vector<std::string> displayListOrder;
    std::map<std::string, std::size_t> texelArrays;  // name -> texel count
    std::map<std::string, std::vector<unsigned>> texels;  // name -> texel values
    std::vector<std::string> texelArrayOrder;
    // extern void Way_TYPE(int x,int y,int z); declarations, in order.
    std::vector<std::string> waypointDeclarations;
    // void Way_NAME(void) { ... } bodies, by function name.
    std::map<std::string, std::vector<WaypointCall>> waypointFunctions;
    // Mtx arrays (-k), one- or two-dimensional: every matrix in order, its
    // sixteen 32-bit words as written.
    std::map<std::string, std::vector<std::array<uint32_t, 16>>> matrices;
    std::vector<std::string> preprocessorLines;  // the alignment macro's lines
    std::vector<std::string> otherLines;  // outside the arrays, not empty, not a comment
    std::vector<std::string> errors;      // lines inside an array that do not parse
};

namespace detail {

inline std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

inline bool parseLong(const std::string& text, long& value) {
    const std::string t = trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    value = std::strtol(t.c_str(), &end, 0);
    return end != nullptr && *end == '\0';
}

// "NAME[] = {" or "NAME[] VORLA_ALIGN8 = {" after the given type word; empty
// when the line is no such opening.
inline std::string openingName(const std::string& line, const std::string& type) {
    const std::string head = type + " ";
    if (line.compare(0, head.size(), head) != 0) return "";
    const std::size_t bracket = line.find("[] ", head.size());
    if (bracket == std::string::npos) return "";
    const std::string rest = line.substr(bracket);
    if (rest.compare(0, 6, "[] = {") != 0 && rest.compare(0, 19, "[] VORLA_ALIGN8 = {") != 0) return "";
    return line.substr(head.size(), bracket - head.size());
}

// Splits "macro(a,b,(c,d))" into the macro name and its top-level arguments.
inline bool parseCommand(const std::string& text, Command& command) {
    const std::size_t open = text.find('(');
    if (open == std::string::npos || text.back() != ')') return false;
    command.macro = text.substr(0, open);
    command.args.clear();
    int depth = 0;
    std::string arg;
    for (std::size_t i = open + 1; i + 1 < text.size(); ++i) {
        const char c = text[i];
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0) {
            command.args.push_back(trim(arg));
            arg.clear();
        } else {
            arg += c;
        }
    }
    if (!trim(arg).empty() || !command.args.empty()) command.args.push_back(trim(arg));
    return depth == 0;
}

// One row of a Vtx_tn array, in either of the two forms the converter
// writes: flat, "{X,Y,Z,flag,U,V,NX,NY,NZ,alpha}," (the default file), or
// braced as the type nests its arrays, "{{X,Y,Z},flag,{U,V},{NX,NY,NZ},alpha},"
// (with -g). Anything else, a mix of the two included, does not parse.
// The NAME of "vorla -g:NAME:" in a microcode check's #error line.
inline std::string checkedProfile(const std::string& line) {
    const std::string mark = "vorla -g:";
    const std::size_t at = line.find(mark);
    if (at == std::string::npos) return "";
    const std::size_t end = line.find(':', at + mark.size());
    return end == std::string::npos ? "" : line.substr(at + mark.size(), end - at - mark.size());
}

inline bool parseVertexRow(const std::string& l, VertexLine& v, bool& braced, bool colouredRow = false) {
    if (l.size() < 4 || l.front() != '{' || l.compare(l.size() - 2, 2, "},") != 0) return false;
    // The numbers, and for each a mark of the brace group it stands in
    // (0 outside of one, else the group's number).
    std::vector<std::string> fields(1);
    std::vector<int> group(1, 0);
    int groups = 0;
    bool inside = false;
    for (std::size_t k = 1; k + 2 < l.size(); ++k) {
        const char c = l[k];
        if (c == '{') {
            if (inside || !fields.back().empty()) return false;
            inside = true;
            group.back() = ++groups;
        } else if (c == '}') {
            if (!inside) return false;
            inside = false;
        } else if (c == ',') {
            fields.emplace_back();
            group.push_back(inside ? groups : 0);
        } else {
            fields.back() += c;
        }
    }
    if (inside || fields.size() != 10) return false;
    const std::vector<int> flat(10, 0);
    const std::vector<int> nested{1, 1, 1, 0, 2, 2, 3, 3, 3, 0};
    const std::vector<int> coloured{1, 1, 1, 0, 2, 2, 3, 3, 3, 3};
    if (colouredRow ? group != coloured : (group != flat && group != nested)) return false;
    braced = group != flat;
    for (std::size_t f = 0; f < 10; ++f) {
        if (!parseLong(fields[f], v.values[f])) return false;
    }
    return true;
}

}  // namespace detail

inline File parse(const std::string& text) {
    using namespace detail;
    File file;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::string name;
        const bool colouredArray = !(name = openingName(line, "Vtx_t")).empty();
        if (colouredArray || !(name = openingName(line, "Vtx_tn")).empty()) {
            file.vertexArrayOrder.push_back(name);
            if (colouredArray) file.colouredArrays.insert(name);
            std::vector<VertexLine>& array = file.vertexArrays[name];
            for (++i; i < lines.size() && lines[i] != "};"; ++i) {
                VertexLine v;
                bool braced = false;
                if (parseVertexRow(lines[i], v, braced, colouredArray)) {
                    array.push_back(v);
                    ++(braced ? file.bracedRows : file.flatRows);
                } else {
                    file.errors.push_back(lines[i]);
                }
            }
        } else if (!(name = openingName(line, "Gfx")).empty() || !(name = openingName(line, "static Gfx")).empty()) {
            file.displayListOrder.push_back(name);
            std::vector<Command>& list = file.displayLists[name];
            const std::size_t brace = line.find('{');
            std::string rest = trim(line.substr(brace + 1));
            if (rest.size() >= 2 && rest.compare(rest.size() - 2, 2, "};") == 0) {  // a list on one line
                Command c;
                if (parseCommand(trim(rest.substr(0, rest.size() - 2)), c)) list.push_back(c);
                continue;
            }
            std::string pending;
            for (++i; i < lines.size() && lines[i] != "};"; ++i) {
                pending += trim(lines[i]);
                int depth = 0;
                for (char c : pending) depth += c == '(' ? 1 : c == ')' ? -1 : 0;
                if (depth != 0) continue;
                Command c;
                if (pending.size() > 1 && pending.back() == ',' &&
                    parseCommand(pending.substr(0, pending.size() - 1), c)) {
                    list.push_back(c);
                } else {
                    file.errors.push_back(pending);
                }
                pending.clear();
            }
            if (!pending.empty()) file.errors.push_back(pending);
        } else if (!(name = openingName(line, "unsigned short")).empty()) {
            std::size_t count = 0;
            std::vector<unsigned>& values = file.texels[name];
            file.texelArrayOrder.push_back(name);
            for (++i; i < lines.size(); ++i) {
                for (char c : lines[i]) count += c == 'x' ? 1 : 0;
                const bool last = lines[i].find("};") != std::string::npos;
                // Texels are 0x... items, each followed by ',' or, the last, by "};".
                std::string body = last ? lines[i].substr(0, lines[i].find("};")) : lines[i];
                std::size_t pos = 0;
                while (pos < body.size()) {
                    std::size_t comma = body.find(',', pos);
                    if (comma == std::string::npos) comma = body.size();
                    const std::string item = body.substr(pos, comma - pos);
                    long value = 0;
                    if (item.compare(0, 2, "0x") == 0 && parseLong(item, value) && value >= 0 && value <= 0xffff) {
                        values.push_back(static_cast<unsigned>(value));
                    } else {
                        file.errors.push_back(lines[i]);
                        break;
                    }
                    pos = comma + 1;
                }
                if (last) break;
            }
            file.texelArrays[name] = count;
        } else if (line.compare(0, 4, "Mtx ") == 0 && line.find('[') != std::string::npos &&
                   testutil::endsWith(line, "] VORLA_ALIGN8 = {")) {
            // Every 0x... word up to the closing line, sixteen a matrix.
            auto& matrices = file.matrices[line.substr(4, line.find('[') - 4)];
            std::vector<uint32_t> words;
            for (++i; i < lines.size() && lines[i] != "};"; ++i) {
                const std::string& l = lines[i];
                for (std::size_t at = l.find("0x"); at != std::string::npos; at = l.find("0x", at + 2)) {
                    words.push_back(static_cast<uint32_t>(std::strtoul(l.c_str() + at, nullptr, 16)));
                }
            }
            if (words.size() % 16 != 0) file.errors.push_back("a matrix array of " + std::to_string(words.size()) + " words");
            for (std::size_t w = 0; w + 16 <= words.size(); w += 16) {
                std::array<uint32_t, 16> m{};
                for (int k = 0; k < 16; ++k) m[static_cast<std::size_t>(k)] = words[w + static_cast<std::size_t>(k)];
                matrices.push_back(m);
            }
        } else if (line.compare(0, 16, "extern void Way_") == 0 &&
                   line.size() >= 36 && line.compare(line.size() - 20, 20, "(int x,int y,int z);") == 0) {
            file.waypointDeclarations.push_back(line.substr(12, line.size() - 12 - 20));
        } else if (line.compare(0, 9, "void Way_") == 0 && line.size() > 15 &&
                   line.compare(line.size() - 6, 6, "(void)") == 0 && i + 1 < lines.size() && lines[i + 1] == "{") {
            std::vector<WaypointCall>& calls = file.waypointFunctions[line.substr(5, line.size() - 5 - 6)];
            for (i += 2; i < lines.size() && lines[i] != "}"; ++i) {
                Command c;
                WaypointCall call;
                const std::string& l = lines[i];
                if (!l.empty() && l.back() == ';' && parseCommand(l.substr(0, l.size() - 1), c) &&
                    c.args.size() == 3 && parseLong(c.args[0], call.x) && parseLong(c.args[1], call.y) &&
                    parseLong(c.args[2], call.z)) {
                    call.function = c.macro;
                    calls.push_back(call);
                } else {
                    file.errors.push_back(l);
                }
            }
        } else if (!line.empty() && line[0] == '#') {
            file.preprocessorLines.push_back(line);
            if (line.compare(0, 7, "#error ") == 0) file.profile = detail::checkedProfile(line);
        } else if (!line.empty() && line.compare(0, 2, "//") != 0) {
            file.otherLines.push_back(line);
        }
    }
    return file;
}

using Triangle = std::array<long, 3>;

struct Replay {
    std::vector<Triangle> triangles;  // as vertex indices of the object's array
    std::size_t loads = 0;            // vertices brought into the buffer
    std::size_t loadCommands = 0;     // gsSPVertex commands
    std::size_t triangleCommands = 0; // gsSP1Triangle and gsSP2Triangles commands
    std::vector<std::string> errors;
};

// Runs the object list `listName` (e.g. "Vtx_BOX_dl") through a vertex
// buffer of `bufferSize` slots (16, or 32 for the later microcodes), empty at
// the start. Every load must come from the object's own array ("Vtx_BOX"),
// within its bounds when the file holds that array, and fit the buffer;
// every triangle must use slots that were loaded (all six of a
// gsSP2Triangles, which only a 32-slot buffer takes); the list must end with
// gsSPEndDisplayList() and hold nothing else.
inline Replay replayObjectList(const File& file, const std::string& listName, long bufferSize = 16) {
    Replay replay;
    const auto list = file.displayLists.find(listName);
    if (list == file.displayLists.end()) {
        replay.errors.push_back("no list " + listName);
        return replay;
    }
    const std::string arrayName = listName.size() > 3 ? listName.substr(0, listName.size() - 3) : "";
    const auto array = file.vertexArrays.find(arrayName);
    long slots[32];
    for (long& s : slots) s = -1;
    bool ended = false;
    // One triangle from args[from .. from+3]: three loaded slots and a 0 flag.
    const auto triangle = [&](const Command& c, std::size_t from) {
        Triangle t{};
        bool ok = c.args[from + 3] == "0";
        for (std::size_t k = 0; k < 3 && ok; ++k) {
            long slot = -1;
            ok = detail::parseLong(c.args[from + k], slot) && slot >= 0 && slot < bufferSize && slots[slot] >= 0;
            if (ok) t[k] = slots[slot];
        }
        if (ok) {
            replay.triangles.push_back(t);
        } else {
            replay.errors.push_back("triangle on an empty or bad slot");
        }
    };
    for (const Command& c : list->second) {
        const std::string where = c.macro + "(...)";
        if (ended) {
            replay.errors.push_back("command after the end: " + where);
            continue;
        }
        if (c.macro == "gsSPVertex" && c.args.size() == 3) {
            const std::string& ref = c.args[0];
            const std::string head = "&" + arrayName + "[";
            long index = 0, count = 0, slot = 0;
            if (ref.compare(0, head.size(), head) != 0 || ref.back() != ']' ||
                !detail::parseLong(ref.substr(head.size(), ref.size() - head.size() - 1), index) ||
                !detail::parseLong(c.args[1], count) || !detail::parseLong(c.args[2], slot)) {
                replay.errors.push_back("bad load " + ref);
                continue;
            }
            if (count < 1 || slot < 0 || slot + count > bufferSize) {
                replay.errors.push_back("load outside the buffer");
                continue;
            }
            if (array != file.vertexArrays.end() &&
                (index < 0 || index + count > static_cast<long>(array->second.size()))) {
                replay.errors.push_back("load outside the array: " + ref);
            }
            for (long k = 0; k < count; ++k) slots[slot + k] = index + k;
            replay.loads += static_cast<std::size_t>(count);
            ++replay.loadCommands;
        } else if (c.macro == "gsSP1Triangle" && c.args.size() == 4) {
            triangle(c, 0);
            ++replay.triangleCommands;
        } else if (c.macro == "gsSP2Triangles" && c.args.size() == 8 && bufferSize == 32) {
            triangle(c, 0);
            triangle(c, 4);
            ++replay.triangleCommands;
        } else if (c.macro == "gsSPEndDisplayList" && c.args.empty()) {
            ended = true;
        } else {
            replay.errors.push_back("unexpected " + where);
        }
    }
    if (!ended) replay.errors.push_back("no gsSPEndDisplayList()");
    return replay;
}

// One object list called by a scene list, with the state it is drawn in:
// the texture loaded last before the call ("" when none was, or when the
// texture was switched off since), and the state commands' arguments as
// the list set them last ("" when it set none).
struct Draw {
    std::string list;
    std::string texture;
    std::vector<Triangle> triangles;
    std::string textureSwitch;  // G_ON or G_OFF
    // G_CC_MODULATERGBA, G_CC_SHADE, PRIMITIVE (primitive x shade), or for
    // a translucent textured material TEXEL0_PRIM_ALPHA (texel x shade,
    // alpha texel x primitive) or PRIM_ALPHA (the same colour, alpha the
    // primitive's)
    std::string combiner;
    std::string primColour;     // "r,g,b,a"
    std::string renderMode;     // G_RM_AA_ZB_OPA_SURF or G_RM_AA_ZB_XLU_SURF
    std::string repeat;         // of the loaded texture, on both axes: "G_TX_WRAP|G_TX_NOMIRROR" and the like
    // -k: the matrix array and index the object is drawn through (gsSPMatrix
    // before the call, gsSPPopMatrix after it); "" and -1 for none.
    std::string matrix;
    long matrixIndex = -1;
};

struct SceneReplay {
    std::vector<Draw> draws;
    std::size_t textureLoads = 0;
    // The state the list leaves: the switch, render mode after its end.
    std::string textureSwitchAtEnd, renderModeAtEnd;
    std::vector<std::string> errors;
};

namespace detail {

// What a load of `texels` texels, with the width and height the load names,
// must say after the array's name. The repeat is the same on both axes,
// wrapped or clamped, mirrored or not.
inline std::vector<std::string> loadTail(const Command& load, std::size_t texels) {
    long width = 0, height = 0;
    parseLong(load.args[3], width);
    parseLong(load.args[4], height);
    auto log2Of = [](long side) {
        int k = 0;
        while ((1L << k) < side) ++k;
        return (1L << k) == side && k >= 2 && k <= 8 ? k : -1;
    };
    const int ks = log2Of(width), kt = log2Of(height);
    if (ks < 0 || kt < 0 || static_cast<std::size_t>(width * height) != texels) return {};
    const std::string repeat = load.args.size() > 6 ? load.args[6] : "";
    if (repeat != "G_TX_WRAP|G_TX_NOMIRROR" && repeat != "G_TX_WRAP|G_TX_MIRROR" &&
        repeat != "G_TX_CLAMP|G_TX_NOMIRROR" && repeat != "G_TX_CLAMP|G_TX_MIRROR") {
        return {};
    }
    // UVs are written so that 0..1 spans 32 texels.
    auto shift = [](int k) { return k == 5 ? std::string("G_TX_NOLOD") : std::to_string(k < 5 ? 5 - k : 16 - (k - 5)); };
    return {"G_IM_FMT_RGBA", "G_IM_SIZ_16b", std::to_string(width), std::to_string(height), "0",
            repeat, repeat, std::to_string(ks), std::to_string(kt),
            shift(ks), shift(kt)};
}

inline bool isByte(const std::string& text) {
    long v = -1;
    return parseLong(text, v) && v >= 0 && v <= 255;
}

}  // namespace detail

// Runs the scene list `listName`: every texture load must name a texel array
// of the file and declare a 16-bit RGBA block of its texel count, sides
// powers of two from 4 to 256, with their masks and the shifts that make UV
// 0..1 span each side, and must not load again the texture that is loaded
// and on with the very same load; every call must name an object list of the file, which is
// replayed in turn through a buffer of `bufferSize` slots. The state
// commands must have the arguments the converter writes, and after an
// object was drawn the first of them must follow a gsDPPipeSync(). The list
// must end with gsSPEndDisplayList() and hold nothing else.
inline SceneReplay replaySceneList(const File& file, const std::string& listName, long bufferSize = 16) {
    SceneReplay replay;
    const auto list = file.displayLists.find(listName);
    if (list == file.displayLists.end()) {
        replay.errors.push_back("no list " + listName);
        return replay;
    }
    Draw state;  // the list field unused
    std::vector<std::string> loadedArgs;  // of the last texture load
    bool ended = false;
    bool synced = true;  // nothing drawn yet
    const auto stateChange = [&](const std::string& macro) {
        if (!synced) replay.errors.push_back(macro + " without a pipe sync after a draw");
    };
    const std::vector<std::string> primitiveTimesShade{"PRIMITIVE", "0", "SHADE", "0", "0", "0", "0", "PRIMITIVE",
                                                       "PRIMITIVE", "0", "SHADE", "0", "0", "0", "0", "PRIMITIVE"};
    const std::vector<std::string> texelPrimAlpha{"TEXEL0", "0", "SHADE", "0", "TEXEL0", "0", "PRIMITIVE", "0",
                                                  "TEXEL0", "0", "SHADE", "0", "TEXEL0", "0", "PRIMITIVE", "0"};
    const std::vector<std::string> primAlpha{"TEXEL0", "0", "SHADE", "0", "0", "0", "0", "PRIMITIVE",
                                             "TEXEL0", "0", "SHADE", "0", "0", "0", "0", "PRIMITIVE"};
    for (const Command& c : list->second) {
        if (ended) {
            replay.errors.push_back("command after the end: " + c.macro);
            continue;
        }
        const std::vector<std::string>& a = c.args;
        if (c.macro == "gsDPLoadTextureBlock" && a.size() == 12) {
            const auto texels = file.texelArrays.find(a[0]);
            if (texels == file.texelArrays.end()) {
                replay.errors.push_back("no texel array " + a[0]);
            } else if (std::vector<std::string>(a.begin() + 1, a.end()) != detail::loadTail(c, texels->second)) {
                replay.errors.push_back("texture load of another block: " + a[0]);
            }
            // The same array may be loaded again with another repeat (two
            // materials of one picture), never with the very same load.
            if (a[0] == state.texture && a == loadedArgs) replay.errors.push_back("texture loaded again: " + state.texture);
            state.texture = a[0];
            loadedArgs = a;
            state.repeat = a[6];
            ++replay.textureLoads;
        } else if (c.macro == "gsSPDisplayList" && a.size() == 1) {
            const Replay object = replayObjectList(file, a[0], bufferSize);
            for (const std::string& e : object.errors) replay.errors.push_back(a[0] + ": " + e);
            Draw draw = state;
            draw.list = a[0];
            draw.triangles = object.triangles;
            replay.draws.push_back(draw);
            synced = false;
        } else if (c.macro == "gsDPPipeSync" && a.empty()) {
            synced = true;
        } else if (c.macro == "gsSPTexture" && a.size() == 5 && a[0] == "0x8000" && a[1] == "0x8000" && a[2] == "0" &&
                   a[3] == "G_TX_RENDERTILE" && (a[4] == "G_ON" || a[4] == "G_OFF")) {
            stateChange(c.macro);
            state.textureSwitch = a[4];
            if (a[4] == "G_OFF") state.texture.clear();
        } else if (c.macro == "gsDPSetCombineMode" && a.size() == 2 && a[0] == a[1] &&
                   (a[0] == "G_CC_MODULATERGBA" || a[0] == "G_CC_SHADE")) {
            stateChange(c.macro);
            state.combiner = a[0];
        } else if (c.macro == "gsDPSetCombineLERP" && a == primitiveTimesShade) {
            stateChange(c.macro);
            state.combiner = "PRIMITIVE";
        } else if (c.macro == "gsDPSetCombineLERP" && (a == texelPrimAlpha || a == primAlpha)) {
            stateChange(c.macro);
            state.combiner = a == texelPrimAlpha ? "TEXEL0_PRIM_ALPHA" : "PRIM_ALPHA";
        } else if (c.macro == "gsDPSetPrimColor" && a.size() == 6 && a[0] == "0" && a[1] == "0" &&
                   detail::isByte(a[2]) && detail::isByte(a[3]) && detail::isByte(a[4]) && detail::isByte(a[5])) {
            stateChange(c.macro);
            state.primColour = a[2] + "," + a[3] + "," + a[4] + "," + a[5];
        } else if (c.macro == "gsDPSetRenderMode" && a.size() == 2 &&
                   ((a[0] == "G_RM_AA_ZB_OPA_SURF" && a[1] == "G_RM_AA_ZB_OPA_SURF2") ||
                    (a[0] == "G_RM_AA_ZB_XLU_SURF" && a[1] == "G_RM_AA_ZB_XLU_SURF2"))) {
            stateChange(c.macro);
            state.renderMode = a[0];
        } else if (c.macro == "gsSPMatrix" && a.size() == 2 && a[1] == "G_MTX_MODELVIEW | G_MTX_MUL | G_MTX_PUSH" &&
                   a[0].size() > 3 && a[0][0] == '&' && a[0].back() == ']' && a[0].find('[') != std::string::npos) {
            // One level: every pushed matrix is popped before the next.
            if (!state.matrix.empty()) replay.errors.push_back("a matrix pushed onto another: " + a[0]);
            const std::size_t open = a[0].find('[');
            state.matrix = a[0].substr(1, open - 1);
            if (!detail::parseLong(a[0].substr(open + 1, a[0].size() - open - 2), state.matrixIndex)) {
                replay.errors.push_back("bad matrix " + a[0]);
            }
            const auto matrices = file.matrices.find(state.matrix);
            if (matrices == file.matrices.end() || state.matrixIndex < 0 ||
                static_cast<std::size_t>(state.matrixIndex) >= matrices->second.size()) {
                replay.errors.push_back("no matrix " + a[0]);
            }
        } else if (c.macro == "gsSPPopMatrix" && a.size() == 1 && a[0] == "G_MTX_MODELVIEW") {
            if (state.matrix.empty()) replay.errors.push_back("a pop without a push");
            state.matrix.clear();
            state.matrixIndex = -1;
        } else if (c.macro == "gsSPEndDisplayList" && a.empty()) {
            if (!state.matrix.empty()) replay.errors.push_back("a matrix left pushed at the end");
            ended = true;
        } else {
            replay.errors.push_back("unexpected " + c.macro);
        }
    }
    if (!ended) replay.errors.push_back("no gsSPEndDisplayList()");
    replay.textureSwitchAtEnd = state.textureSwitch;
    replay.renderModeAtEnd = state.renderMode;
    return replay;
}

// Runs a shell command; its exit status, and what it printed on either
// stream in `output`.
inline int shell(const std::string& command, std::string& output) {
    output.clear();
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// How a generated file is compiled against graphics_standin.h.
struct CompileSetup {
    std::string compiler = "cc";
    // A file of further declarations included after the stand-in; none when
    // empty.
    std::string declarations;
    // The width of a buffer slot in the stand-in; 0 for the one the
    // microcode's configuration gives (4 bits for 16 slots, 5 for 32).
    int slotBits = 0;
    // The microcode's configuration: "-DF3DEX_GBI_2", "-DF3DEX_GBI" or ""
    // (F3D); "profile" for the one the file's microcode check asks for.
    std::string defines = "profile";
};

// The define that selects a -g profile's microcode ("" for f3d and for a
// file without a profile).
inline std::string profileDefine(const std::string& profile) {
    std::string lower;
    for (char c : profile) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lower == "f3dex2") return "-DF3DEX_GBI_2";
    if (lower == "f3dex") return "-DF3DEX_GBI";
    return "";
}

// Compiles a generated file as C99 with -Wall -Wextra and every warning an
// error. A file written with -g (it holds the microcode check) must pass as
// it is; a default file is let off the two warnings its text raises by
// design, missing braces in the flat Vtx_tn rows and the unused static
// aligners of texel arrays. Returns the compiler's exit status; its
// messages go to `diagnostics`.
inline int compileWith(const std::string& cPath, std::string& diagnostics, const CompileSetup& setup) {
    const std::string standin = testutil::sourceDir() + "/tests/support/graphics_standin.h";
    const std::string profile = parse(testutil::readFile(cPath)).profile;
    std::string command = setup.compiler + " -std=c99 -pedantic -Wall -Wextra -Werror ";
    if (profile.empty()) command += "-Wno-missing-braces -Wno-unused-variable ";
    command += setup.defines == "profile" ? profileDefine(profile) : setup.defines;
    if (setup.slotBits != 0) command += " -DSTANDIN_SLOT_BITS=" + std::to_string(setup.slotBits);
    command += " -c -include '" + standin + "'";
    if (!setup.declarations.empty()) command += " -include '" + setup.declarations + "'";
    command += " -o '" + cPath + ".o' '" + cPath + "'";
    return shell(command, diagnostics);
}

// The same with the system compiler: `declarations` as in CompileSetup,
// `slotBits` 0 for the configuration's width.
inline int compile(const std::string& cPath, std::string& diagnostics, const std::string& declarations = "",
                   int slotBits = 0) {
    CompileSetup setup;
    setup.declarations = declarations;
    setup.slotBits = slotBits;
    return compileWith(cPath, diagnostics, setup);
}

// Compiles a whole generated file as it is: every array its lists name must
// be defined in it.
inline int compileWhole(const std::string& cPath, const File& file, std::string& diagnostics) {
    for (const std::string& list : file.displayListOrder) {
        if (list.compare(0, 4, "Vtx_") != 0 || list.size() < 8 || list.compare(list.size() - 3, 3, "_dl") != 0) continue;
        if (file.vertexArrays.count(list.substr(0, list.size() - 3)) == 0) {
            diagnostics = list + " draws from an array the file does not define";
            return -1;
        }
    }
    return compile(cPath, diagnostics);
}

}  // namespace generated
