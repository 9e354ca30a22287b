// The journal a run keeps in its lock file while it renames its outputs, so
// that a run killed between two renames (SIGKILL, which no handler sees)
// leaves the next run into the same destination enough to put the old set
// back.
//
// The lock file begins with kLockSignature, written by the run that made
// it: a file of the lock's name without it is not the program's, and is
// neither written nor removed. Before its first rename a run appends one
// record per output it is about to rename (the output's name, the hard link
// that keeps the old file, or none when there was none, the temporary file
// and the identity of the new file), and once every rename is made, the
// end mark. The fields end with a zero byte, so any name fits.
#pragma once

#include <string>
#include <vector>

#include "output/file_identity.h"

namespace vorla {

inline constexpr char kLockSignature[] = "VORLA lock file: a run into the destination beside it holds it\n";

struct JournalEntry {
    std::string finalPath;
    std::string keptPath;  // empty: there was no file before
    std::string temporaryPath;
    FileIdentity made;     // the new file, once renamed to finalPath
};

struct Journal {
    std::vector<JournalEntry> entries;
    bool done = false;  // every rename was made
};

// The text of the records, and of the end mark, as appended to the lock file.
std::string journalRecords(const std::vector<JournalEntry>& entries);
extern const char kJournalDone[];
// Reads the text after the signature; false when it is not a journal as
// journalRecords() writes it (cut short records count as absent).
[[nodiscard]] bool parseJournal(const std::string& text, Journal& out);

// Mends what a run killed during its renames left, for the outputs among
// `plannedFinals` (the current run's): a set whose renames were not all
// made gets its old files back, and a new file where there was none is
// removed again; a set whose renames were all made keeps the new files. The
// kept links and temporary files of the records go. Returns the names put
// back. Names that are not the program's own beside their output are left
// alone.
std::vector<std::string> mendJournal(const Journal& journal, const std::vector<std::string>& plannedFinals);

}  // namespace vorla
