/*
 * Runs the automation protocol: each input line is parsed by handle(), guarded by reply(),
 * dispatched by run() through a name-to-lambda map filled in the constructor, and completed by
 * answer() and finish() with "ok", the recorded message boxes, the opened pages and the current
 * control's state. Two control slots share one module state, one set of recorded messages,
 * clipboard, browser, clock and form presenter; current_ picks the slot that every command reaches
 * through card(). Commands are registered before the first control is made, and a failing command
 * becomes an {"ok": false} answer instead of ending the session.
 */
#include "app/session/HostSession.h"

#include "app/session/CardMembers.h"
#include "app/session/StateJson.h"
#include "control/CardInterface.h"
#include "fixfiles/AccountsFile.h"
#include "fixfiles/CompanyFile.h"
#include "fixfiles/TextDecoding.h"
#include "forms/FormDesigns.h"
#include "platform/Encoding.h"
#include "platform/Error.h"

#include <istream>
#include <limits>
#include <ostream>

namespace dovrel {

using nlohmann::json;

namespace {

// Bounds for 16-bit parameters, also used for array indexes and currency codes.
constexpr int64_t kInt16Min = std::numeric_limits<int16_t>::min();
constexpr int64_t kInt16Max = std::numeric_limits<int16_t>::max();

// Failure answers have no "state", which finish() uses to add the messages recorded before the
// failure.
json Failure(const std::string& description) {
    return {{"ok", false}, {"error", description}};
}

// An argument of a member's own command: a string for text, a whole number
// within the range of an integer type, any scalar for the rest.
Variant MemberArgument(const HostArgs& args, size_t index, const CardInterface::Param& param) {
    using Type = CardInterface::Type;
    // Whole numbers are checked against the parameter type's range, then carried as a double
    // Variant; an Int16 given 40000 throws, a Byte given 255 passes.
    auto whole = [&](int64_t min, int64_t max) {
        return Variant(static_cast<double>(args.integer(index, param.what, min, max)));
    };
    switch (param.type) {
    case Type::Int16:
        return whole(kInt16Min, kInt16Max);
    case Type::Int32:
        return whole(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    case Type::Byte:
        return whole(0, std::numeric_limits<uint8_t>::max());
    case Type::Text:
        return Variant(args.text(index, param.what));
    case Type::Boolean:
    // These types take any JSON scalar, converted as "call" converts its arguments.
    case Type::Variant:
    case Type::None:
        break;
    }
    return args.scalar(index, param.what);
}

// A member's result: a whole number for the integer types.
json MemberResult(CardInterface::Type type, const Variant& result) {
    using Type = CardInterface::Type;
    // Integer results go out through toInt32, so a result held as 3.0 is written as 3, not as a
    // JSON float.
    if (type == Type::Int16 || type == Type::Int32 || type == Type::Byte)
        return result.toInt32();
    return StateJson::FromVariant(result);
}

} // namespace

HostSession::HostSession(ModuleState& shared)
    : HostSession(std::make_unique<MemorySettingsStore>(), shared) {}

HostSession::HostSession(std::unique_ptr<SettingsStore> settings, ModuleState& shared)
    : HostSession(std::move(settings), shared, Setup()) {}

// forms_ gets a callback into run(), so requests it receives are dispatched through the same
// command map; the presenter, messages and files fall back to the session's own members when Setup
// gives none.
HostSession::HostSession(std::unique_ptr<SettingsStore> settings, ModuleState& shared,
                         const Setup& setup)
    : shownMessages_(setup.messages ? setup.messages : &messages_), settings_(std::move(settings)),
      files_(setup.files ? setup.files : &allFiles_),
      forms_([this](const json& request) { run(request); }), shared_(shared),
      readingOrder_(setup.readingOrder), keepShown_(setup.keepShown), frontEnd_(setup.frontEnd) {
    // shownForms_ must be set before newCard(), which copies *shownForms_ into the control's
    // services.
    shownForms_ = setup.forms ? setup.forms : &forms_;
    addCardCommands();
    addEventCommands();
    addFileCommands();
    // Slot 0 is made last, after every command exists and all shared services are in place.
    newCard(0, setup.elements);
}

HostSession::~HostSession() = default;

void HostSession::newCard(size_t slot, const json& elements) {
    if (!elements.is_object())
        throw Error("The page elements must be a JSON object");
    // The control that showed the form is still running its handler.
    if (forms_.showing())
        throw Error("A control cannot be made while one of its forms is shown");
    // Example: {"Text1": "abc", "Count": 12, "Gone": null} gives Text1 = "abc" in the code page,
    // Count = "12", and no entry for Gone; true would become "true".
    std::map<std::string, std::string> values;
    // A null element is one the page does not have; a number is its text.
    for (const auto& [id, value] : elements.items())
        if (!value.is_null())
            values[id] = value.is_string() ? HostArgs::Text(value, id) : value.dump();
    ElementsContainer container(std::move(values));
    CardServices services{*shownMessages_, *settings_, *shownForms_, clipboard_,
                          browser_,        clock_,     *files_};
    // Replacing the pointer destroys any control already in this slot, so "new" always starts from
    // a fresh control.
    cards_[slot] = std::make_unique<Card>(services, shared_);
    // Making a control also makes it current, so "new2" switches later requests to control 2.
    current_ = slot;
    // These are applied before UserControl_InitProperties so the control starts with them already
    // in place.
    cards_[slot]->setReadingOrder(readingOrder_);
    cards_[slot]->setKeepShown(keepShown_);
    cards_[slot]->setFrontEnd(frontEnd_);
    cards_[slot]->UserControl_InitProperties(&container);
}

void HostSession::use(size_t slot) {
    // slot is zero-based; the message counts from 1, so an empty slot 1 reads "There is no control
    // 2".
    if (!cards_[slot])
        throw Error("There is no control " + std::to_string(slot + 1) + "; make it with new2");
    current_ = slot;
}

void HostSession::addCommand(const std::string& name, Command command) {
    commands_[name] = std::move(command);
}

std::string HostSession::handle(std::string_view line) {
    json request;
    try {
        // The JSON reader would take a NUL byte as the end of the text.
        if (line.find('\0') != std::string_view::npos)
            throw Error("Bad JSON: a request must not hold a NUL byte");
        // Parse errors get a "Bad JSON:" prefix; any other parse problem, such as the NUL check
        // above, is reported with its own text.
        request = json::parse(line);
    } catch (const json::parse_error& e) {
        return StateJson::Dump(finish(Failure(std::string("Bad JSON: ") + e.what())));
    } catch (const std::exception& e) {
        return StateJson::Dump(finish(Failure(e.what())));
    }
    // A parsed request never throws past reply(), so every input line gets exactly one answer
    // line.
    return StateJson::Dump(reply(request));
}

json HostSession::reply(const json& request) {
    json reply;
    try {
        reply = answer(request);
    } catch (const json::parse_error& e) {
        reply = Failure(std::string("Bad JSON: ") + e.what());
    } catch (const std::exception& e) {
        reply = Failure(e.what());
    } catch (...) {
        reply = Failure("Unknown failure");
    }
    return finish(std::move(reply));
}

json HostSession::finish(json reply) {
    // A successful answer already holds "state" and its messages; only failures pick up the
    // messages recorded before the throw here.
    if (!reply.contains("state"))
        reply["messages"] = StateJson::Messages(messages_.take());
    // The pages the call opened in the browser, which the host opens or
    // reads; a call that failed after opening one tells it too.
    if (!browser_.opened.empty()) {
        reply["opened"] = json::array();
        for (const std::string& path : browser_.opened)
            reply["opened"].push_back(ValidUtf8(path).str());
        // Cleared after being reported, so the next answer lists only the pages its own request
        // opened.
        browser_.opened.clear();
    }
    return reply;
}

json HostSession::run(const json& request) {
    if (!request.is_array() || request.empty() || !request[0].is_string())
        throw Error("A request is a JSON array that starts with the command's name");
    const std::string& name = request[0].get_ref<const std::string&>();
    auto found = commands_.find(name);
    if (found == commands_.end())
        throw Error("Unknown command: " + name);
    // The arguments are everything after the name: ["get", "Text1"] runs "get" with ["Text1"]. The
    // copy lives until the command returns, as HostArgs holds a reference to it.
    json args(request.begin() + 1, request.end());
    return found->second(*this, HostArgs(name, args));
}

json HostSession::answer(const json& request) {
    // Messages left from earlier work are dropped, so the answer lists only those this request
    // showed.
    messages_.take();
    json reply = run(request);
    reply["ok"] = true;
    reply["messages"] = StateJson::Messages(messages_.take());
    // The state is built after the command has run, so it shows the command's effects on the
    // current control.
    reply["state"] = StateJson::Build(card());
    return reply;
}

int HostSession::serve(std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line)) {
        out << handle(line) << '\n';
        // Each answer is flushed at once so a host that waits for one line per request is not left
        // waiting; a failed stream ends the loop with exit code 1.
        out.flush();
        if (!out)
            return 1;
    }
    // End of input ends the session with exit code 0.
    return 0;
}

void HostSession::addCardCommands() {
    addCommand("set", [](HostSession& session, const HostArgs& args) {
        // Four arguments mean name, row, column and text for one grid cell; otherwise exactly name
        // and value.
        if (args.size() == 4) {
            CardMembers::SetCell(session.card(), args.text(0, "name"), args);
            return json::object();
        }
        args.expectCount(2);
        CardMembers::Set(session.card(), args.text(0, "name"), args.at(1));
        return json::object();
    });
    addCommand("get", [](HostSession& session, const HostArgs& args) {
        args.expectCount(1);
        return json{{"value", CardMembers::Get(session.card(), args.text(0, "name"))}};
    });
    // Does nothing, so its answer carries only the messages and the current state.
    addCommand("state", [](HostSession&, const HostArgs& args) {
        args.expectCount(0);
        return json::object();
    });
    addCommand("new", [](HostSession& session, const HostArgs& args) {
        // With no argument the control starts with no page elements.
        session.newCard(0, args.size() == 0 ? json::object() : args.at(0));
        return json::object();
    });
    addCommand("new2", [](HostSession& session, const HostArgs& args) {
        session.newCard(1, args.size() == 0 ? json::object() : args.at(0));
        return json::object();
    });
    addCommand("use", [](HostSession& session, const HostArgs& args) {
        args.expectCount(1);
        // The control number 1 or 2 maps to slot 0 or 1; a 3 or 0 fails the range check.
        session.use(static_cast<size_t>(args.integer(0, "control number", 1, 2) - 1));
        return json::object();
    });
    addCommand("call", [](HostSession& session, const HostArgs& args) {
        std::string member = args.text(0, "member");
        std::vector<Variant> values;
        // Unlike member commands, every argument here is a plain scalar and the result is not
        // forced to a whole number.
        for (size_t i = 1; i < args.size(); ++i)
            values.push_back(args.scalar(i, "argument"));
        Variant result = CardInterface::Invoke(session.card(), member, values);
        return json{{"result", StateJson::FromVariant(result)}};
    });
    for (const char* member : {"ReadStock", "ReadITM", "ReadACT"})
        addMemberCommand(member);
}

// A member of the control as a command of its own, with each argument of
// its parameter's JSON kind.
void HostSession::addMemberCommand(const char* name) {
    const CardInterface::Member* member = CardInterface::Find(name);
    if (member == nullptr)
        throw Error(std::string("Unknown member: ") + name);
    addCommand(member->name, [member](HostSession& session, const HostArgs& args) {
        // The argument count must equal the member's parameter count, and each argument is
        // converted by its parameter's type.
        args.expectCount(member->params.size());
        std::vector<Variant> values;
        for (size_t i = 0; i < args.size(); ++i)
            values.push_back(MemberArgument(args, i, member->params[i]));
        Variant result = member->call(session.card(), values);
        return json{{"result", MemberResult(member->type, result)}};
    });
}

void HostSession::addEventCommands() {
    using Event = void (Card::*)(const std::string&);
    using FormEvent = void (Form::*)(const std::string&);
    // ["click", CONTROL] or, for an element of a form's control array,
    // ["click", "FORM.ARRAY", INDEX].
    auto event = [this](const char* name, Event onCard, FormEvent onForm) {
        addCommand(name, [onCard, onForm](HostSession& session, const HostArgs& args) {
            // Any count other than 1 or 2 fails with the message for 1 argument.
            if (args.size() != 2)
                args.expectCount(1);
            std::string target = args.text(0, "control");
            size_t dot = target.find('.');
            if (args.size() == 2) {
                if (dot == std::string::npos)
                    throw Error(target + " is not a control array of a form");
                // With an index the target must be "FORM.ARRAY", and the index within 0..32767
                // names one element of that array.
                target = ArrayElementName(
                    target, static_cast<int32_t>(args.integer(1, "index", 0, kInt16Max)));
            }
            if (dot == std::string::npos) {
                (session.card().*onCard)(target);
            } else {
                // The first dot splits the form's name from the control's; the form must be loaded
                // and must have the control.
                Form& form = CardMembers::FindForm(session.card(), target.substr(0, dot));
                std::string control = target.substr(dot + 1);
                if (form.findControl(control) == nullptr)
                    throw Error("Unknown control: " + target);
                // Events with no form handler, such as lostfocus, only check that the control
                // exists.
                if (onForm)
                    (form.*onForm)(control);
            }
            return json::object();
        });
    };
    event("click", &Card::Click, &Form::Click);
    event("dblclick", &Card::DblClick, &Form::DblClick);
    event("lostfocus", &Card::LostFocus, nullptr);
    addCommand("modal", [](HostSession& session, const HostArgs& args) {
        args.expectCount(2);
        // The answer JSON is handed to the form presenter as it stands, keyed by the form's name.
        session.forms().queue(args.text(0, "form"), args.at(1));
        return json::object();
    });
    addCommand("answers", [](HostSession& session, const HostArgs& args) {
        args.expectCount(1);
        const json& answers = args.at(0);
        if (!answers.is_array())
            throw Error("answers: give a JSON array of \"yes\" and \"no\"");
        // All answers are checked before any is queued, so one bad entry leaves the queue
        // unchanged.
        for (const json& answer : answers) {
            std::string word = answer.is_string() ? answer.get<std::string>() : std::string();
            if (word != "yes" && word != "no")
                throw Error("answers: each answer is \"yes\" or \"no\"");
        }
        for (const json& answer : answers)
            session.messages().queueAnswer(answer == "yes" ? MsgAnswer::Yes : MsgAnswer::No);
        return json::object();
    });
    addCommand("select", [](HostSession& session, const HostArgs& args) {
        // Three arguments pass; any other count must be exactly two.
        if (args.size() != 3)
            args.expectCount(2);
        CardMembers::Select(session.card(), args.text(0, "control"), args);
        return json::object();
    });
    addCommand("clipboard", [](HostSession& session, const HostArgs& args) {
        args.expectCount(0);
        // The clipboard text is converted from the code page to UTF-8 like every other text in an
        // answer.
        return json{{"result", StateJson::Text(session.clipboard().GetText())}};
    });
}

void HostSession::addFileCommands() {
    addCommand("FindAccount", [](HostSession& session, const HostArgs& args) {
        args.expectCount(1);
        AccountEntry entry = FindAccount(session.card().shared().Accounts, args.text(0, "key"));
        return json{{"result", StateJson::Account(entry)}};
    });
    addCommand("ReadAdf", [](HostSession& session, const HostArgs& args) {
        args.expectCount(1);
        // The path text is converted back to a file path before reading, and the file is opened
        // through the session's file access, not directly.
        return json{{"result", ReadAdf(PathFromCp1255(args.text(0, "company path")),
                                       session.card().shared().Company, *session.files_)}};
    });
    addCommand("CurrencyNames", [](HostSession& session, const HostArgs& args) {
        args.expectCount(1);
        // The code is range-checked first, so the cast to int16_t cannot wrap.
        auto code = static_cast<int16_t>(args.integer(0, "currency code", kInt16Min, kInt16Max));
        auto [hebrew, printed] = CurrencyNames(code, session.card().shared().Company);
        return json{{"result", json::array({StateJson::Text(hebrew), StateJson::Text(printed)})}};
    });
}

} // namespace dovrel
