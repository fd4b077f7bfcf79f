// The numbered database-connection sections of the configuration text as grid rows, and the save
// of grid rows back into the text. Pure text work; the grid and the file belong to the caller.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigDocument.h"

namespace config {

// Sections "0" to "99" are read; at most this many connections are listed.
inline constexpr int kDBConnectionSlots = 100;

// The six keys of a connection section, in the order a save sets them.
inline constexpr const char* kDBConnectionKeys[6] = {"Name", "Type", "Server", "DataBase", "User", "PassWord"};

// The database types offered by the type column's drop-down list.
inline constexpr const char* kDBTypes[6] = {"MSSQL", "Ora", "Remote", "SQLite", "MSAcc", "FDAC"};

// One grid row (columns 0 to 6), all UTF-8. `passWord` is the plain password.
struct DBConnectionRow {
    std::string number;  // column 0; the section's name
    std::string name;    // the description
    std::string type;
    std::string server;
    std::string dataBase;
    std::string user;
    std::string passWord;
    // The PassWord value as stored, when the row came from the text. A save writes it unchanged in
    // place of the Base64 of `passWord` (a password cell the user did not edit keeps even a value
    // that is no Base64); empty for a row whose password is to be encoded.
    std::optional<std::string> storedPassWord = std::nullopt;
};

// The listed connections in ascending number order: every section "0".."99" (decimal, no sign,
// blank or leading zero) whose Name value is not empty. Missing keys read as empty; the PassWord
// value is Base64-decoded and repaired as UTF-8 (invalid sequences become U+FFFD); a value that
// is not valid Base64 gives an empty password. `storedPassWord` holds the value as it stands.
std::vector<DBConnectionRow> ReadDBConnections(std::string_view configText);

// The save, step 1, in grid order: a row whose number is no whole number (IsWholeNumber) is
// skipped; the section is named by the number text unchanged; a description that is empty after
// Trim removes the section with its header; otherwise Name, Type, Server, DataBase, User and
// PassWord (Base64 of the password's UTF-8 bytes) are set in that order.
// Then the rows deleted from the grid since the last load: the section named by each deleted row's
// number text is removed when that text is a whole number and no row in `rows` names the same
// section (SameName).
void ApplyDBConnections(std::string& configText, const std::vector<DBConnectionRow>& rows,
                        const std::vector<std::string>& deletedNumbers = {});

// The same save as a list of changes, in the order ApplyDBConnections makes them.
std::vector<IniChange> DBConnectionChanges(const std::vector<DBConnectionRow>& rows,
                                           const std::vector<std::string>& deletedNumbers = {});

}  // namespace config
