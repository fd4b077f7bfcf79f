// A configuration file held as the bytes last read or written, their encoding, and the changes a
// save could not write yet. The UTF-8 text the pages read is derived from those bytes; a save splices
// its changes into the bytes in the file's own encoding, so every byte it does not change is written
// back as it was read, and it merges them into the file's current content when another program
// changed the file meanwhile.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace config {

// How a file's bytes hold its text: a file of more than 3 bytes that begins with EF BB BF, FF FE or
// FE FF is UTF-8, UTF-16 LE or UTF-16 BE with that mark; any other file is in the ANSI code page.
enum class FileEncoding { Ansi, Utf8, Utf16Le, Utf16Be };

FileEncoding DetectEncoding(std::string_view bytes);

// The text of the bytes as UTF-8, without the mark. An ANSI file is converted line by line (each
// CR on its own), so a broken double-byte character never swallows a line break and the
// text has the same lines as the bytes; a UTF-8 file's bytes are taken as they are; a UTF-16 file's
// lone surrogates are kept in the 3-byte form UTF-8 would give them (WTF-8).
std::string DecodeText(std::string_view bytes);

// One change a save makes: set an entry, or delete a section with its header line. UTF-8.
struct IniChange {
    enum class Kind { Set, DeleteSection };
    Kind kind = Kind::Set;
    std::string section, key, value;

    static IniChange Set(std::string section, std::string key, std::string value);
    static IniChange DeleteSection(std::string section);
};

// A change the file's encoding cannot hold: the entry ("[section] key", or "[section]") and the
// first character that has no form in that encoding.
struct Refusal {
    std::string entry;
    char32_t character = 0;
    FileEncoding encoding = FileEncoding::Ansi;
};

// The "提示" text of a refused save.
std::string RefusalText(const Refusal& refusal, const std::string& fileName);

// Applies the changes, in order, to the bytes in their own encoding (IniText's operations on the
// raw bytes; for UTF-16 on the WTF-8 text, encoded back). A set whose value the entry already shows
// leaves the entry's bytes alone. nullopt when every change applied; otherwise the first refusal,
// and the bytes are unchanged.
std::optional<Refusal> ApplyChanges(std::string& bytes, const std::vector<IniChange>& changes);

// Applies one change to a UTF-8 text; true when the text changed.
bool ApplyChange(std::string& text, const IniChange& change);

class ConfigDocument {
public:
    explicit ConfigDocument(std::string fileName);

    const std::string& FileName() const { return fileName_; }
    // The text the pages read: the bytes with the pending changes applied, as UTF-8.
    const std::string& Text() const { return text_; }
    // The file's bytes as last read or written (or the default text of a new file).
    const std::string& Bytes() const { return bytes_; }
    FileEncoding Encoding() const { return DetectEncoding(bytes_); }
    // Changes of saves whose write failed; the next save writes them with its own.
    const std::vector<IniChange>& Pending() const { return pending_; }
    // The file existed but could not be read: the text holds none of it and no save writes it.
    bool Unreadable() const { return unreadable_; }

    // Reads the file; a missing one gives the empty text. False when it exists but cannot be read.
    bool Read();
    // The load at start-up: Read; a missing file is created with DefaultServerConfigText(), whose
    // write failure goes to `writeError` (the text stays the default either way).
    void LoadOrCreateDefault(std::string* writeError = nullptr);
    // Replaces the text as if these bytes had been read (for tests and new documents).
    void Assign(std::string bytes);

    struct SaveResult {
        enum class Status { Saved, Refused, WriteFailed, Unreadable };
        Status status = Status::Saved;
        std::string error;          // WriteFailed, Unreadable: the reason
        Refusal refusal;            // Refused
        bool merged = false;        // the file had been changed by another program
        bool ok() const { return status == Status::Saved; }
    };

    // One save. The changes that change nothing in Text() are dropped (so an entry another program
    // changed keeps that change unless this save changes it too). The rest, after the pending ones,
    // are applied to the file's current content: the bytes last read or written when the file is
    // unchanged or missing, else what it holds now. Then the file is written whole.
    //  - Refused: a change the encoding cannot hold; nothing is written and nothing changes.
    //  - WriteFailed (also when the file cannot be read now): the changes stay pending and in Text().
    //  - Unreadable: the file could not be read when the document was loaded; nothing is written.
    SaveResult Save(const std::vector<IniChange>& changes);

private:
    std::string fileName_;
    std::string bytes_;
    std::string text_;
    std::vector<IniChange> pending_;
    bool unreadable_ = false;
};

}  // namespace config
