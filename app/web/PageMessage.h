#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace dovrel {

// One message from a page, checked before its session acts on it. Anything
// a page sends is untrusted: a message of the wrong shape is refused with a
// reason and never reaches the control.
struct PageMessage {
    enum class Kind { Request, Answer, Close, OpenFormat };
    Kind kind = Kind::Request;
    // A request's id, echoed in its reply: a number or a string, else null.
    nlohmann::json id;
    // A request's host request: an array, its first word the command.
    nlohmann::json request;
    // An answer's word: "ok", "yes" or "no".
    std::string answer;
    // The open format's choices: the VAT id and the range, as typed.
    std::string vatId, fromDate, toDate;
};

// A message that could not be read: its id when it had a usable one, and why.
struct BadPageMessage {
    nlohmann::json id;
    std::string error;
};

// Reads one message: {"type": "request", "id": N, "request": [...]},
// {"type": "answer", "answer": WORD}, {"type": "close"} or
// {"type": "openFormat", "id": N, "vatId": T, "fromDate": T, "toDate": T}
// (the dates may be left out).
std::variant<PageMessage, BadPageMessage> ReadPageMessage(std::string_view text);

// Why a page may not send this request now, or nothing when it may. A page
// may do what its user can: read the state, set, select and click controls,
// and call the few members the page itself uses. A side form's controls
// ("frmName.control") are its only while that form is shown to it, and
// while a form is shown nothing else takes its actions. shownForm is the
// form shown to this page, or empty.
std::optional<std::string> PageRequestRefusal(const nlohmann::json& request,
                                              const std::string& shownForm);

} // namespace dovrel
