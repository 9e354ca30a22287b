// Inner loops of the converter, measured one by one: number formatting, the
// writer's buffered output, texel array text and buffered input.
//   vorla_microbench [--benchmark_filter=REGEX]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "state/state.h"
#include "common/writer.h"
#include "geometry/geometry.h"
#include "emit/emit.h"
#include "gfx/cached_list.h"
#include "gfx/vertex_entry.h"
#include "geometry/normals.h"
#include "common/input.h"
#include "emit/texel_text.h"

namespace {

// 4,096 values spread over the whole 16-bit range, so that every digit count
// and sign comes up.
std::vector<int> sampleValues() {
    // A fixed length lets the benchmarks below divide their work evenly: 4,096 numbers per pass,
    // or 512 groups of eight for the vertex lines.
    std::vector<int> values(4096);
    // The seed is the same on each call, so the benchmarks format identical numbers and their
    // times can be compared. It must not be zero, because the three shifts below would then yield
    // zero for ever.
    uint32_t s = 0x9E3779B9u;
    for (int& v : values) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        const int shift = static_cast<int>(s % 16);  // magnitudes from 1 to 5 digits
        // The upper 16 bits give the number and the low four bits the shift. An upper half of
        // 49152 becomes -16384 with shift 0, 24576 with shift 1 and 1 with shift 15. Negative
        // numbers come from shift 0 alone, since a single shift already clears the sign bit of the
        // 16-bit result.
        v = static_cast<int16_t>(static_cast<int>(s >> 16) >> shift);
    }
    return values;
}

// A writer that drains into /dev/null: the cost measured is the formatting
// and buffering, plus one write system call per 64 KiB.
struct NullWriter {
    std::FILE* file = std::fopen("/dev/null", "wb");
    vorla::TextWriter writer;
    NullWriter() { writer.attach(file); }
    ~NullWriter() {
        // The writer lets go of the file before it is closed. The writer member is destroyed after
        // this body, so it would otherwise still hold a closed FILE.
        writer.attach(nullptr);
        if (file != nullptr) std::fclose(file);
    }
};

void BM_FormatSigned(benchmark::State& state) {
    const std::vector<int> values = sampleValues();
    char out[24];
    for (auto _ : state) {
        for (int v : values) {
            // Nothing reads the text in out, so the result is marked as used and memory as
            // observed; without that the compiler could drop formatting whose outcome is unused.
            benchmark::DoNotOptimize(vorla::formatSigned(v, out));
            benchmark::ClobberMemory();
        }
    }
    // Counting numbers rather than passes makes the reported rate comparable with the other
    // formatters, which count the same way.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_FormatSigned);

void BM_FormatInt16(benchmark::State& state) {
    const std::vector<int> values = sampleValues();
    char out[24];
    for (auto _ : state) {
        for (int v : values) {
            // The cast loses nothing, because sampleValues already narrows each number to int16_t.
            benchmark::DoNotOptimize(vorla::formatInt16(static_cast<int16_t>(v), out));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_FormatInt16);

void BM_FormatHex16(benchmark::State& state) {
    const std::vector<int> values = sampleValues();
    char out[8];
    for (auto _ : state) {
        for (int v : values) {
            // A negative sample is sign-extended on its way to unsigned: -16384 arrives as
            // 0xFFFFC000, not as 0xC000.
            benchmark::DoNotOptimize(vorla::formatHex16Padded(static_cast<unsigned>(v), out));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_FormatHex16);

// The C library's formatting of the same values, for comparison.
void BM_SnprintfD(benchmark::State& state) {
    const std::vector<int> values = sampleValues();
    char out[24];
    for (auto _ : state) {
        // The library interprets the format string anew for each number, and that cost belongs to
        // what is compared here.
        for (int v : values) benchmark::DoNotOptimize(std::snprintf(out, sizeof out, "%d", v));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_SnprintfD);

// A vertex line of the vertex array, "{X,Y,Z,0,U,V,NX,NY,NZ,255},\n", by
// the writer's fast calls.
void BM_VertexLine(benchmark::State& state) {
    const std::vector<int> values = sampleValues();
    NullWriter sink;
    vorla::TextWriter& w = sink.writer;
    std::size_t i = 0;
    for (auto _ : state) {
        const int* v = &values[i];
        // The window of eight values moves on by eight and wraps before it could pass the end.
        // From 4080 it goes to 4088, whose last value is 4095; from there 4088 + 16 exceeds 4096
        // and it returns to 0. A plain increment would read beyond the vector.
        i = i + 16 <= values.size() ? i + 8 : 0;
        w.put('{');
        w.d16(v[0]);
        w.put(',');
        w.d16(v[1]);
        w.put(',');
        w.d16(v[2]);
        w.str(",0,");
        w.d16(v[3]);
        w.put(',');
        w.d16(v[4]);
        w.put(',');
        // The three normal components are cut to signed bytes, so they print at most three digits
        // and a sign: 300 would come out as 44.
        w.d16(static_cast<int8_t>(v[5]));
        w.put(',');
        w.d16(static_cast<int8_t>(v[6]));
        w.put(',');
        w.d16(static_cast<int8_t>(v[7]));
        w.str(",255},\n");
    }
    // One iteration is one line, so the item rate is in lines, not in numbers.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_VertexLine);

// The same line through the writer's own printf.
void BM_VertexLinePrintf(benchmark::State& state) {
    const std::vector<int> values = sampleValues();
    NullWriter sink;
    std::size_t i = 0;
    for (auto _ : state) {
        const int* v = &values[i];
        i = i + 16 <= values.size() ? i + 8 : 0;
        // Together these five calls spell the same line as the seventeen in BM_VertexLine, with
        // the same window over the samples, so the difference in time is that of the calls. Change
        // both if the line's format changes.
        sink.writer.printf("{%d,%d,%d,", v[0], v[1], v[2]);
        sink.writer.str("0,");
        sink.writer.printf("%d,%d,", v[3], v[4]);
        sink.writer.printf("%d,%d,%d,", static_cast<int8_t>(v[5]), static_cast<int8_t>(v[6]),
                           static_cast<int8_t>(v[7]));
        sink.writer.str("255},\n");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_VertexLinePrintf);

// Texel array text for one 4,096-texel row.
void BM_TexelRow(benchmark::State& state) {
    const std::vector<int> values = sampleValues();
    NullWriter sink;
    for (auto _ : state) {
        // The text object is made for a stated number of texels, so each iteration builds a new
        // one, adds exactly that many and finishes it. Opening and closing the array are therefore
        // part of the time.
        vorla::TexelArrayText text(sink.writer, values.size());
        // Negative samples wrap into the upper half of the range, -16384 becoming 49152, so texels
        // of five digits occur too.
        for (int v : values) text.add(static_cast<uint16_t>(v));
        text.finish();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(values.size()));
    // The bytes are those of the 16-bit texels, 8,192 per iteration, not the length of the text
    // produced.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(values.size()) * 2);
}
BENCHMARK(BM_TexelRow);

// The same row through addMany.
void BM_TexelRowMany(benchmark::State& state) {
    const std::vector<int> values = sampleValues();
    NullWriter sink;
    for (auto _ : state) {
        vorla::TexelArrayText text(sink.writer, values.size());
        // One call takes the whole row and fetches each texel by its index through the lambda, in
        // place of 4,096 separate add calls.
        text.addMany(values.size(), [&](std::size_t i) { return static_cast<uint16_t>(values[i]); });
        text.finish();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(values.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(values.size()) * 2);
}
BENCHMARK(BM_TexelRowMany);

// Buffered input served from memory: whole-row reads against byte reads.
void BM_InputRowReads(benchmark::State& state) {
    std::vector<uint8_t> data(1 << 20, 0x5A);
    // The 1 MiB of data holds 257 rows of 4,080 bytes, 1,048,560 in all, and 16 bytes more. The
    // read after those cannot fill the row, which ends the loop below.
    std::vector<uint8_t> row(4080);
    vorla::InputFile in;
    for (auto _ : state) {
        // Opening again puts the input back at its first byte; without it, each iteration after
        // the first would find the data used up.
        in.openMemory(data.data(), data.size());
        while (in.read(row.data(), row.size()) == row.size()) benchmark::DoNotOptimize(row.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_InputRowReads);

void BM_InputByteReads(benchmark::State& state) {
    std::vector<uint8_t> data(1 << 20, 0x5A);
    vorla::InputFile in;
    for (auto _ : state) {
        in.openMemory(data.data(), data.size());
        int sum = 0;
        // A negative result marks the end, so no byte value can be taken for it. The sum gives
        // each byte a use and stays within int: 90 x 1,048,576 is 94,371,840.
        for (int c; (c = in.readByte()) >= 0;) sum += c;
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_InputByteReads);

// One mesh object as the large benchmark scene holds them: a 32 x 32 grid
// of vertices over a curved sheet, 1,024 triangles in row order, mapping
// coordinates, output into /dev/null.
struct MeshObject {
    // Members are destroyed in reverse order, so cFile, which is built on the state's output, goes
    // before the state itself.
    std::unique_ptr<vorla::ConversionState> state{new vorla::ConversionState()};
    std::FILE* file = std::fopen("/dev/null", "wb");
    std::unique_ptr<vorla::CFileWriter> cFile;
    MeshObject() {
        vorla::ConversionState& st = *state;
        // The tables must exist before the loops below fill them, and the output has its file
        // before cFile is built on it.
        vorla::allocateTables(st);
        st.streams.output.attach(file);
        cFile.reset(new vorla::CFileWriter(st.streams.output, nullptr, "", "scene.c"));
        // With this seed, and one step per vertex in row order, the vertices equal those of the
        // first sheet that objectsScene in make_inputs.cpp builds.
        uint32_t noise = 0x1234567u;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                // The sheet is lowest at vertex (16, 16), with height 0, and highest at (0, 0),
                // with 512 x 0.75 = 384. The noise adds up to 9.99.
                const float height = static_cast<float>((x - 16) * (x - 16) + (y - 16) * (y - 16)) * 0.75f;
                st.tables.vertices[y * 32 + x] = vorla::Vec3f{-5600.0f + static_cast<float>(x) * 20.5f,
                                                          -5600.0f + static_cast<float>(y) * 20.5f,
                                                          height + static_cast<float>(noise % 1000) / 100.0f};
                st.tables.uvs[y * 32 + x] = vorla::MapCoord{static_cast<float>(x) / 31, static_cast<float>(y) / 31};
            }
        }
        st.object.vertexCount = 1024;
        uint16_t f = 0;
        // Each row of cells gives 62 triangles, so the limit of 1,024 is met after 16 full rows
        // and 16 cells of the next. Vertex rows 18 to 31 belong to no face, though vertexCount
        // includes them.
        for (int y = 0; y < 31 && f < 1024; ++y) {
            for (int x = 0; x < 31 && f < 1024; ++x) {
                const uint16_t a = static_cast<uint16_t>(y * 32 + x), b = static_cast<uint16_t>(a + 1),
                               c = static_cast<uint16_t>(a + 32), d = static_cast<uint16_t>(c + 1);
                // The cell at x = 2, y = 1 has the corners 34, 35, 66 and 67 and becomes (34, 35,
                // 67) and (34, 67, 66). Both triangles share the diagonal and run the same way
                // round, so their normals point to the same side.
                st.tables.faces[f++] = vorla::Face{a, b, d, 7};
                if (f < 1024) st.tables.faces[f++] = vorla::Face{a, d, c, 7};
            }
        }
        st.object.faceCount = f;
        st.object.flags = 3;
        // Normals are derived from the vertices and faces, so this comes last. BM_WriteVertexArray
        // relies on it, as it reads the normals without computing them.
        for (uint16_t i = 0; i < st.object.faceCount; ++i) {
            vorla::storeFaceNormals(st.tables.vertices, st.tables.faces[i], st.options.mirrored, st.tables.normals);
        }
    }
    ~MeshObject() {
        // The output is detached before its file is closed, and the tables are released while the
        // state that holds them still exists.
        state->streams.output.attach(nullptr);
        vorla::releaseTables(*state);
        if (file != nullptr) std::fclose(file);
    }
};

void BM_FaceNormals(benchmark::State& state) {
    // The mesh is built outside the timed loop, so its setup does not count.
    MeshObject mesh;
    vorla::ConversionState& st = *mesh.state;
    for (auto _ : state) {
        for (uint16_t i = 0; i < st.object.faceCount; ++i) {
            vorla::storeFaceNormals(st.tables.vertices, st.tables.faces[i], st.options.mirrored, st.tables.normals);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * st.object.faceCount);
}
BENCHMARK(BM_FaceNormals);

void BM_ObjectNormals(benchmark::State& state) {
    MeshObject mesh;
    vorla::ConversionState& st = *mesh.state;
    for (auto _ : state) {
        // The same work as in BM_FaceNormals, but handed over as a whole object in one call. Both
        // count faces, so their rates compare directly.
        vorla::storeObjectNormals(st.tables.vertices, st.tables.faces, st.object.faceCount, st.tables.capacity,
                                  st.options.mirrored, st.tables.normals);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * st.object.faceCount);
}
BENCHMARK(BM_ObjectNormals);

void BM_WriteVertexArray(benchmark::State& state) {
    MeshObject mesh;
    vorla::ConversionState& st = *mesh.state;
    for (auto _ : state) {
        // The entries are rebuilt from the tables in each iteration and then written, so the time
        // covers both steps.
        st.stats.badVertexCount += vorla::vertexEntries(st.tables.vertices, st.tables.uvs, st.tables.normals, nullptr,
                                                        st.object.vertexCount, st.object.entries);
        vorla::emitVertexArray(*mesh.cFile, "Sheet_000", st.object.entries, vorla::VertexRows::flat);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * mesh.state->object.vertexCount);
}
BENCHMARK(BM_WriteVertexArray);

void BM_WriteDisplayList(benchmark::State& state) {
    MeshObject mesh;
    vorla::ConversionState& st = *mesh.state;
    for (auto _ : state) {
        // Planning fills the list that the next call writes, so the order is fixed and the time
        // per face includes both.
        vorla::planCachedList(st.tables.faces, st.object.faceCount, st.options.mirrored, st.object.list);
        vorla::emitObjectList(*mesh.cFile, "Sheet_000", st.object.list);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * mesh.state->object.faceCount);
}
BENCHMARK(BM_WriteDisplayList);

}  // namespace

// The BENCHMARK lines register their functions during static initialisation; the main defined here
// reads the command line and runs those that match the filter.
BENCHMARK_MAIN();
