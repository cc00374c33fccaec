/*
 * Looks up one account by its key in the company folder and shows its phones, details and
 * district. With the JSON option it prints them as indented JSON with a "found" flag; otherwise it
 * prints Hebrew-labelled lines for a terminal. The exit code tells whether the key matched.
 */
#include "app/cli/AccountCommand.h"

#include "app/cli/CompanyDir.h"
#include "app/cli/ExitCode.h"
#include "app/session/StateJson.h"
#include "fixfiles/AccountsFile.h"
#include "fixfiles/TextDecoding.h"
#include "platform/Encoding.h"
#include "platform/Error.h"
#include "platform/TerminalText.h"

#include <ostream>

#include <nlohmann/json.hpp>

namespace dovrel {

int AccountCommand::run(std::ostream& out) {
    // The typed key is converted from UTF-8 and trimmed, so a key made only of blanks is refused
    // just below, before the folder is checked.
    std::string key = TrimCopy(FromUtf8(Utf8(options_.key)));
    if (key.empty())
        throw Error("Give the key of the account");
    Path compDir(options_.compDir);
    CheckCompanyDir(compDir);
    AccountEntry account = FindAccountInFile(compDir, key, {}, TextOrder::Reading);
    if (options_.json) {
        nlohmann::json answer = {{"key", ToUtf8(key).str()},
                                 {"found", !account.Key.empty()},
                                 {"phone", ToUtf8(account.Phone).str()},
                                 {"details", ToUtf8(account.Details).str()},
                                 {"district", ToUtf8(account.District).str()}};
        out << StateJson::Dump(answer, 2) << '\n';
    } else {
        out << "טלפונים: " << ToTerminal(account.Phone) << '\n'
            << "פרטים: " << ToTerminal(account.Details) << '\n'
            << "שכונה: " << ToTerminal(account.District) << '\n';
    }
    // An empty key in the returned entry means no account matched; the fields are then printed
    // empty and the command ends with the not-found code.
    return account.Key.empty() ? kExitNotFound : kExitDone;
}

} // namespace dovrel
