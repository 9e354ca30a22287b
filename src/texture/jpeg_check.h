// A walk over a JPEG file's marker segments, made before the file is handed
// to the decoder: the decoder in use builds each Huffman table into arrays
// of 256 codes without checking the table's code count, so a table that
// declares more codes would be written past its arrays.
#pragma once

#include "common/input.h"

namespace vorla {

// False when a Huffman table segment that the decoder would read declares
// more than 256 codes. The walk follows the segments in the order the
// decoder takes them (headers, scan data up to its next marker, the
// segments between scans) and stops where the decoder would give up;
// anything that is not a JPEG file passes. Reads from the current position;
// the caller puts the file back where it wants it.
bool jpegHuffmanTablesFit(InputFile& file);

}  // namespace vorla
