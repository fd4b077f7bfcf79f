// The numbered database-connection sections as grid rows, and grid rows saved back into the text.
#include "config/DBConnections.h"

#include "config/Base64.h"
#include "config/IniText.h"
#include "config/TextRules.h"

#include <algorithm>

namespace config {

std::vector<DBConnectionRow> ReadDBConnections(std::string_view configText) {
    std::vector<DBConnectionRow> rows;
    for (int i = 0; i < kDBConnectionSlots; ++i) {
        const std::string section = std::to_string(i);
        DBConnectionRow row;
        row.name = IniTextFindValue(configText, section, "Name");
        if (row.name.empty()) continue;
        row.number = section;
        row.type = IniTextFindValue(configText, section, "Type");
        row.server = IniTextFindValue(configText, section, "Server");
        row.dataBase = IniTextFindValue(configText, section, "DataBase");
        row.user = IniTextFindValue(configText, section, "User");
        row.passWord = SanitizeUtf8(Base64Decode(IniTextFindValue(configText, section, "PassWord")));
        rows.push_back(std::move(row));
    }
    return rows;
}

void ApplyDBConnections(std::string& configText, const std::vector<DBConnectionRow>& rows,
                        const std::vector<std::string>& deletedNumbers) {
    for (const DBConnectionRow& row : rows) {
        if (!IsWholeNumber(row.number)) continue;
        const std::string& section = row.number;
        if (Trim(row.name).empty()) {
            IniTextDeleteSection(configText, section, true);
            continue;
        }
        IniTextSetValue(configText, section, "Name", row.name);
        IniTextSetValue(configText, section, "Type", row.type);
        IniTextSetValue(configText, section, "Server", row.server);
        IniTextSetValue(configText, section, "DataBase", row.dataBase);
        IniTextSetValue(configText, section, "User", row.user);
        IniTextSetValue(configText, section, "PassWord", Base64Encode(row.passWord));
    }
    for (const std::string& number : deletedNumbers) {
        if (!IsWholeNumber(number)) continue;
        const bool stillInGrid = std::any_of(rows.begin(), rows.end(), [&](const DBConnectionRow& row) {
            return SameName(row.number, number);
        });
        if (!stillInGrid) IniTextDeleteSection(configText, number, true);
    }
}

}  // namespace config
