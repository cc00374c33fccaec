/*
 * Reads the JSON messages a page sends and decides which requests a page may make. ReadPageMessage
 * parses text into a PageMessage of kind request, answer, close or openFormat. When the text
 * fails, it gives a BadPageMessage with the id, when one can be read, and a reason.
 * PageRequestRefusal then checks a request's command and target against the allowed sets and the
 * form now shown.
 */
#include "app/web/PageMessage.h"

#include <set>

namespace dovrel {
namespace {

using nlohmann::json;

// Making controls or scripting answers is for the automation host.
const std::set<std::string, std::less<>> kPageCommands = {
    "state", "get", "set", "select", "click", "dblclick", "lostfocus", "call"};
// The only members a page's "call" may name.
const std::set<std::string, std::less<>> kPageCalls = {"ShowDoc", "ReadingOrder"};

// A text member of the object, or nothing when it is missing or not a text.
std::optional<std::string> TextMember(const json& object, const char* name) {
    auto found = object.find(name);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

// Only a number or string id is kept to be sent back; anything else becomes null.
json IdOf(const json& object) {
    auto found = object.find("id");
    if (found != object.end() && (found->is_number() || found->is_string()))
        return *found;
    return nullptr;
}

} // namespace

std::variant<PageMessage, BadPageMessage> ReadPageMessage(std::string_view text) {
    // Parsing without exceptions: bad JSON gives a discarded value, which is not an object and so
    // is refused.
    json message = json::parse(text, nullptr, false);
    if (!message.is_object())
        return BadPageMessage{nullptr, "A message is a JSON object with a type"};
    PageMessage read;
    read.id = IdOf(message);
    std::optional<std::string> type = TextMember(message, "type");
    if (type == "request") {
        auto request = message.find("request");
        // The first element must be the command as text; PageRequestRefusal relies on this when it
        // reads request[0].
        if (request == message.end() || !request->is_array() || request->empty() ||
            !(*request)[0].is_string())
            return BadPageMessage{read.id, "A request is an array that starts with its command"};
        read.request = std::move(*request);
        return read;
    }
    if (type == "answer") {
        std::optional<std::string> answer = TextMember(message, "answer");
        // A missing or non-text answer is empty and equals none of the three, so it is refused.
        if (answer != "ok" && answer != "yes" && answer != "no")
            return BadPageMessage{read.id, "An answer is \"ok\", \"yes\" or \"no\""};
        read.kind = PageMessage::Kind::Answer;
        read.answer = *answer;
        return read;
    }
    if (type == "close") {
        read.kind = PageMessage::Kind::Close;
        return read;
    }
    if (type == "openFormat") {
        read.kind = PageMessage::Kind::OpenFormat;
        // Each choice may be left out, but one that is present must be text, so
        // {"type":"openFormat","vatId":5} is refused.
        for (auto [name, text] :
             {std::pair{"vatId", &read.vatId}, std::pair{"fromDate", &read.fromDate},
              std::pair{"toDate", &read.toDate}}) {
            auto found = message.find(name);
            if (found == message.end())
                continue;
            if (!found->is_string())
                return BadPageMessage{read.id, "The open format's choices are texts"};
            *text = found->get<std::string>();
        }
        return read;
    }
    return BadPageMessage{read.id, "A message is a JSON object with a type"};
}

std::optional<std::string> PageRequestRefusal(const json& request, const std::string& shownForm) {
    const std::string& command = request[0].get_ref<const std::string&>();
    if (!kPageCommands.contains(command))
        return "A page may not send that request";
    // The target is request[1] when that is text, otherwise empty.
    bool named = request.size() >= 2 && request[1].is_string();
    std::string target = named ? request[1].get<std::string>() : "";
    if (command == "call" && !kPageCalls.contains(target))
        return "A page may not call that member";
    // A dotted target names a control on a form, and its prefix must be the form shown. With
    // "frmOpenDir" shown, ["click","frmItemPics.x"] is refused.
    size_t dot = target.find('.');
    if (command != "call" && dot != std::string::npos &&
        (shownForm.empty() || target.substr(0, dot) != shownForm))
        return "That form is not shown";
    // While a form is shown only its own controls take the user's actions.
    if (!shownForm.empty() && command != "state" && command != "get" && dot == std::string::npos)
        return "A form is shown";
    return std::nullopt;
}

} // namespace dovrel
