/*
 * Writes and reads the record of a run's renames, and uses it to put files back after a run was
 * cut off. journalRecords() makes the text, parseJournal() turns it into a Journal, and
 * mendJournal() compares the recorded identities with the files on disk to decide, output by
 * output, which file stays. Names read from the text are checked for the program's own pattern
 * before anything under them is removed or renamed.
 */
#include "output/commit_journal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "output/stale_temporaries.h"
#include "output/whole_file.h"

namespace vorla {

// Whoever appends this must add the zero byte, since nextField() does not return a field without
// one.
const char kJournalDone[] = "D";

namespace {

constexpr char kRecordMark[] = "R";

void appendField(std::string& text, const std::string& field) {
    text += field;
    text += '\0';
}

// The next zero-ended field from `at` on; false at the end of the text.
bool nextField(const std::string& text, std::size_t& at, std::string& field) {
    const std::size_t end = text.find('\0', at);
    if (end == std::string::npos) return false;
    field = text.substr(at, end - at);
    at = end + 1;
    return true;
}

bool parseNumber(const std::string& field, std::uint64_t& value) {
    // 20 digits are the most a 64-bit number takes. The digit check matters because strtoull would
    // accept blanks and signs; a 20-digit value that is too large is caught through errno.
    if (field.empty() || field.size() > 20 || field.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    value = std::strtoull(field.c_str(), nullptr, 10);
    return errno == 0;
}

// `name` is one of the program's names of `mark` ("kept-" or "") beside
// `finalPath`, as the record's writer made it.
bool isOwnName(const std::string& name, const std::string& finalPath, const std::string& mark) {
    if (directoryPart(name) != directoryPart(finalPath)) return false;
    const std::string entry = name.substr(directoryPart(name).size());
    const std::string stem = temporaryStem(finalPath);
    if (mark.empty()) return isTemporaryName(entry, stem);
    const std::string prefix = "." + stem + "." + kNameMark + mark;
    return entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0;
}

// lstat looks at the name itself, not at what a symbolic link there leads to, just as rename and
// unlink act on the name.
bool identityOfName(const std::string& path, FileIdentity& out) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) return false;
    out = identityOf(info);
    return true;
}

}  // namespace

// Field order must match parseJournal(). An output /d/a.c with no old file leaves keptPath empty,
// so two zero bytes follow each other after its name.
std::string journalRecords(const std::vector<JournalEntry>& entries) {
    std::string text;
    for (const JournalEntry& e : entries) {
        appendField(text, kRecordMark);
        appendField(text, e.finalPath);
        appendField(text, e.keptPath);
        appendField(text, e.temporaryPath);
        appendField(text, std::to_string(e.made.device));
        appendField(text, std::to_string(e.made.inode));
    }
    return text;
}

bool parseJournal(const std::string& text, Journal& out) {
    out = Journal();
    std::size_t at = 0;
    std::string mark;
    while (nextField(text, at, mark)) {
        if (mark == kJournalDone) {
            out.done = true;
            // The end mark must be the last field; text after it makes the journal invalid.
            return at == text.size();
        }
        if (mark != kRecordMark) return false;
        JournalEntry e;
        std::string device, inode;
        if (!nextField(text, at, e.finalPath) || !nextField(text, at, e.keptPath) ||
            !nextField(text, at, e.temporaryPath) || !nextField(text, at, device) || !nextField(text, at, inode)) {
            return true;  // cut short while it was written: no rename was made after it
        }
        if (!parseNumber(device, e.made.device) || !parseNumber(inode, e.made.inode)) return false;
        out.entries.push_back(std::move(e));
    }
    return true;
}

std::vector<std::string> mendJournal(const Journal& journal, const std::vector<std::string>& plannedFinals) {
    std::vector<std::string> restored;
    for (auto e = journal.entries.rbegin(); e != journal.entries.rend(); ++e) {
        if (std::find(plannedFinals.begin(), plannedFinals.end(), e->finalPath) == plannedFinals.end()) continue;
        const bool kept = !e->keptPath.empty() && isOwnName(e->keptPath, e->finalPath, "kept-");
        // Without this a foreign kept name would be taken below for "no old file", and the output
        // itself would be unlinked.
        if (!e->keptPath.empty() && !kept) continue;
        if (isOwnName(e->temporaryPath, e->finalPath, "")) ::unlink(e->temporaryPath.c_str());
        FileIdentity now, old;
        const bool exists = identityOfName(e->finalPath, now);
        // If the new file was recorded as inode 42 and the name now reaches 42 on the same device,
        // the rename was made and is undone; if it reaches 17, it was not made.
        if (journal.done || (exists && !(now == e->made))) {
            // Committed, or this output's rename was not made: the file in
            // place is the one to keep.
            if (kept) ::unlink(e->keptPath.c_str());
            continue;
        }
        // When the kept link is gone, neither branch acts and the file in place stays.
        if (kept && identityOfName(e->keptPath, old)) {
            if (::rename(e->keptPath.c_str(), e->finalPath.c_str()) == 0) restored.push_back(e->finalPath);
        } else if (!kept && exists && ::unlink(e->finalPath.c_str()) == 0) {
            restored.push_back(e->finalPath);
        }
    }
    return restored;
}

}  // namespace vorla
