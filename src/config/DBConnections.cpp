// The numbered database-connection sections as grid rows, and grid rows saved back into the text.
#include "config/DBConnections.h"

#include "config/Base64.h"
#include "config/IniText.h"
#include "config/TextRules.h"

#include <algorithm>

namespace config {

// Each slot's name is made with to_string, so only the plain decimal names "0" to "99" are ever
// looked up, and each lookup scans the text from its start.
std::vector<DBConnectionRow> ReadDBConnections(std::string_view configText) {
    std::vector<DBConnectionRow> rows;
    for (int i = 0; i < kDBConnectionSlots; ++i) {
        const std::string section = std::to_string(i);
        DBConnectionRow row;
        row.name = IniTextFindValue(configText, section, "Name");
        // A section that has other keys but no Name value is not listed.
        if (row.name.empty()) continue;
        row.number = section;
        row.type = IniTextFindValue(configText, section, "Type");
        row.server = IniTextFindValue(configText, section, "Server");
        row.dataBase = IniTextFindValue(configText, section, "DataBase");
        row.user = IniTextFindValue(configText, section, "User");
        row.storedPassWord = IniTextFindValue(configText, section, "PassWord");
        // storedPassWord was set on the line before, so dereferencing it here is always valid.
        row.passWord = SanitizeUtf8(Base64Decode(*row.storedPassWord));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<IniChange> DBConnectionChanges(const std::vector<DBConnectionRow>& rows,
                                           const std::vector<std::string>& deletedNumbers) {
    std::vector<IniChange> changes;
    for (const DBConnectionRow& row : rows) {
        if (!IsWholeNumber(row.number)) continue;
        const std::string& section = row.number;
        // A blank description turns the whole row into one deletion; none of its keys are set.
        if (Trim(row.name).empty()) {
            changes.push_back(IniChange::DeleteSection(section));
            continue;
        }
        changes.push_back(IniChange::Set(section, "Name", row.name));
        changes.push_back(IniChange::Set(section, "Type", row.type));
        changes.push_back(IniChange::Set(section, "Server", row.server));
        changes.push_back(IniChange::Set(section, "DataBase", row.dataBase));
        changes.push_back(IniChange::Set(section, "User", row.user));
        // A row read from the text writes its stored value back unchanged; a row without one has
        // its password encoded, so "abc" becomes "YWJj".
        changes.push_back(IniChange::Set(section, "PassWord", row.storedPassWord ? *row.storedPassWord
                                                                                 : Base64Encode(row.passWord)));
    }
    // Deletions come after every set, so a deleted number that a grid row names again is skipped;
    // otherwise its deletion would erase the section the row's sets just wrote.
    for (const std::string& number : deletedNumbers) {
        if (!IsWholeNumber(number)) continue;
        const bool stillInGrid = std::any_of(rows.begin(), rows.end(), [&](const DBConnectionRow& row) {
            return SameName(row.number, number);
        });
        if (!stillInGrid) changes.push_back(IniChange::DeleteSection(number));
    }
    return changes;
}

void ApplyDBConnections(std::string& configText, const std::vector<DBConnectionRow>& rows,
                        const std::vector<std::string>& deletedNumbers) {
    // Both save paths share one change list, so editing the text here and a document save give the
    // same sections; deletions here always remove the header too.
    for (const IniChange& change : DBConnectionChanges(rows, deletedNumbers)) {
        if (change.kind == IniChange::Kind::DeleteSection) {
            IniTextDeleteSection(configText, change.section, true);
        } else {
            IniTextSetValue(configText, change.section, change.key, change.value);
        }
    }
}

}  // namespace config
