/*
 * Provides the CLI11 options shared by several subcommands: one or many document types, and a
 * --today day. A type may be given as its code, its English name in any case, or its exact Hebrew
 * title. A transform rewrites it into the numeric code before CLI11 converts it to int16_t. The
 * help text lists every type from kDocTypes.
 */
#include "app/cli/PrintCommand.h"
#include "app/cli/Subcommands.h"
#include "fixfiles/DocTypes.h"

#include <cctype>
#include <charconv>

namespace dovrel {

namespace {

std::string Folded(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The code of a type given by its code, English name or Hebrew title; an
// error message that lists the valid ones otherwise.
std::string TypeToCode(std::string& text) {
    int code = -1;
    // Counted as a code only when the whole text parses, so "20x" is not a code, though it is
    // still compared with the names.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
    bool number = ec == std::errc() && end == text.data() + text.size();
    for (const DocType& type : kDocTypes) {
        if ((number && type.code == code) ||
            Folded(text) == Folded(std::string(type.englishTitle)) || text == type.hebrewTitle) {
            // A CLI11 transform hands on its result by rewriting the text in place; the empty
            // return means the value is accepted.
            text = std::to_string(type.code);
            return "";
        }
    }
    return "not a document type: " + text + " (see --help for the codes, names and titles)";
}

std::string TypeList(const std::string& byDefault) {
    std::string list = "Document type: a code, its English name or its Hebrew title (" + byDefault +
                       "). The types:";
    for (const DocType& type : kDocTypes)
        list += "\n  " + std::to_string(type.code) + "  " + std::string(type.englishTitle) + "  " +
                std::string(type.hebrewTitle);
    return list;
}

} // namespace

void AddTypeOption(CLI::App& command, int16_t& type) {
    command.add_option("--type", type, TypeList("default 20"))
        ->type_name("TYPE")
        ->transform(CLI::Validator(TypeToCode, "", "document type"));
}

void AddTypesOption(CLI::App& command, std::vector<int16_t>& types) {
    std::string every = "default: all " + std::to_string(kDocTypes.size()) + " types";
    command.add_option("--type", types, TypeList(every))
        ->type_name("TYPE")
        ->take_all()
        ->transform(CLI::Validator(TypeToCode, "", "document type"));
}

void AddTodayOption(CLI::App& command, std::string& today, const std::string& about) {
    // check, unlike transform, leaves the text as typed. ParseDay is used only to validate it, and
    // its exception message becomes CLI11's error.
    command.add_option("--today", today, about)
        ->type_name("YYYY-MM-DD")
        ->check(CLI::Validator(
            [](std::string& text) {
                try {
                    PrintCommand::ParseDay(text);
                    return std::string();
                } catch (const std::exception& e) {
                    return std::string(e.what());
                }
            },
            "", "date"));
}

} // namespace dovrel
