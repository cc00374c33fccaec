#include "app/cli/SettingsCommand.h"

#include "app/cli/ExitCode.h"
#include "platform/Encoding.h"
#include "platform/Error.h"
#include "platform/Path.h"
#include "platform/TerminalText.h"

#include <ostream>
#include <utility>

namespace dovrel {

namespace {

// The settings hold code page 1255 text. A name or value the code page cannot
// hold is refused rather than stored with "?" in place of what it lacks.
std::string Cp1255Exactly(const std::string& utf8, const char* what) {
    if (!HeldByCp1255(Utf8(utf8)))
        throw Error(std::string("The ") + what + " \"" + TerminalText(Utf8(utf8)) +
                    "\" holds characters that code page 1255 lacks; the settings cannot keep it");
    return FromUtf8(Utf8(utf8));
}

} // namespace

SettingsCommand::SettingsCommand(SettingsOptions options, SettingsStore& store)
    : options_(std::move(options)), store_(store),
      app_(Cp1255Exactly(options_.app, "application name")),
      key_(Cp1255Exactly(options_.key, "key")) {}

int SettingsCommand::run(std::ostream& out, std::ostream& err) {
    if (app_.empty())
        throw Error("The application name must not be empty");
    if (options_.action == "list")
        return list(out);
    if (key_.empty())
        throw Error("The key must not be empty");
    if (options_.action == "get")
        return get(out, err);
    if (options_.action == "set") {
        store_.SaveSetting(app_, kSection, key_, storedValue());
        return 0;
    }
    if (options_.action == "unset")
        return unset(err);
    throw Error("Unknown settings action: " + options_.action);
}

// A path (a folder or file of the picture settings, the company folder) whose
// name the code page lacks is kept as its file URL, which every reader of the
// setting turns back into the very same path.
std::string SettingsCommand::storedValue() const {
    if (options_.value.starts_with('/'))
        return TextOrPath(Utf8(options_.value));
    return Cp1255Exactly(options_.value, "value");
}

int SettingsCommand::list(std::ostream& out) {
    for (const auto& [key, value] : store_.ListSettings(app_, kSection))
        out << ToTerminal(key) << '=' << ToTerminal(value) << '\n';
    return 0;
}

int SettingsCommand::get(std::ostream& out, std::ostream& err) {
    std::optional<std::string> value = store_.FindSetting(app_, kSection, key_);
    if (!value)
        return noSetting(err);
    out << ToTerminal(*value) << '\n';
    return 0;
}

int SettingsCommand::unset(std::ostream& err) {
    return store_.DeleteSetting(app_, kSection, key_) ? 0 : noSetting(err);
}

int SettingsCommand::noSetting(std::ostream& err) const {
    err << "No setting \"" << ToTerminal(key_) << "\" under " << ToTerminal(app_) << '\n';
    return kExitNotFound;
}

} // namespace dovrel
