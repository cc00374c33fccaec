#pragma once

// The control's interface, written once: every member in its fixed order,
// with its kind and type, and the parameters of each method. Hosts make
// their own declarations from this list: CardInterface the calls into Card
// (checked against Card's own declarations when it compiles), CardObject the
// Qt properties and invokable methods. It is a list of macros because Qt's
// meta-object compiler reads declarations, not tables.
//
// DOVREL_CARD_MEMBERS(PROPERTY, METHOD) gives, in order,
//   PROPERTY(Name, Type)      a property read with no argument, set with one
//   METHOD(Name, ResultType)  a method, its parameters in
// DOVREL_CARD_PARAMS_<Name>(PARAM), which gives for each parameter
//   PARAM(Name, Type, Passing, "what it is")
// Types: Int16, Int32, Byte, Boolean, Text, Variant, and None for no result.
// Passing: In, or Back for a parameter the member writes a new value into.

#define DOVREL_CARD_MEMBERS(PROPERTY, METHOD)                                                      \
    PROPERTY(PubACTLocation, Int32)                                                                \
    PROPERTY(PubPrevLocation, Int32)                                                               \
    PROPERTY(PubSearchBy, Text)                                                                    \
    PROPERTY(PubSearchValue, Variant)                                                              \
    PROPERTY(SetAccountKey, Variant)                                                               \
    PROPERTY(SetCompDir, Variant)                                                                  \
    PROPERTY(ACTLocation, Variant)                                                                 \
    METHOD(InitCmbDocType, None)                                                                   \
    METHOD(InitDocLines, None)                                                                     \
    METHOD(ReadStock, Int32)                                                                       \
    METHOD(CreateHTML, None)                                                                       \
    PROPERTY(CompanyTitle, Variant)                                                                \
    METHOD(ShowDoc, Int32)                                                                         \
    PROPERTY(DBPath, Variant)                                                                      \
    METHOD(SetParams, Int32)                                                                       \
    PROPERTY(PicPath, Variant)                                                                     \
    METHOD(ReadITM, Variant)                                                                       \
    METHOD(FillPicPath, None)                                                                      \
    METHOD(CreateHTMLEng, None)                                                                    \
    METHOD(SetGetRegParams, None)                                                                  \
    METHOD(CreateAsIs, Text)                                                                       \
    METHOD(ReadACT, Variant)                                                                       \
    METHOD(WriteCell, None)                                                                        \
    METHOD(RulesValue, Text)                                                                       \
    /* Added after the original members: the screen's reading order, and */                        \
    /* whether a step that finds nothing keeps the document shown. */                              \
    PROPERTY(ReadingOrder, Int16)                                                                  \
    PROPERTY(KeepShown, Int16)

#define DOVREL_CARD_PARAMS_InitCmbDocType(PARAM)
#define DOVREL_CARD_PARAMS_InitDocLines(PARAM)
#define DOVREL_CARD_PARAMS_ReadStock(PARAM)                                                        \
    PARAM(pCompPath, Text, In, "company path")                                                     \
    PARAM(pWizFile, Int16, In, "document type row")                                                \
    PARAM(pSearchBy, Text, In, "search by")                                                        \
    PARAM(pSearchValue, Variant, In, "search value")                                               \
    PARAM(pStartFrom, Text, In, "direction")                                                       \
    PARAM(pFromDate, Text, In, "from date")
#define DOVREL_CARD_PARAMS_CreateHTML(PARAM)                                                       \
    PARAM(pFileName, Text, In, "file name")                                                        \
    PARAM(pDocFormat, Int16, In, "page format")
#define DOVREL_CARD_PARAMS_ShowDoc(PARAM)                                                          \
    PARAM(pCompPath, Text, In, "company path")                                                     \
    PARAM(pWizFile, Int16, In, "document type code")                                               \
    PARAM(pStartPosition, Int32, In, "start record")
#define DOVREL_CARD_PARAMS_SetParams(PARAM)                                                        \
    PARAM(pCompPath, Text, In, "company path")                                                     \
    PARAM(pWizFile, Int16, In, "document type code")                                               \
    PARAM(pStartPosition, Int32, In, "start record")                                               \
    PARAM(pDBPath, Text, In, "picture database folder")                                            \
    PARAM(pPicPath, Text, In, "picture folder")
#define DOVREL_CARD_PARAMS_ReadITM(PARAM) PARAM(CompPath, Text, In, "company path")
#define DOVREL_CARD_PARAMS_FillPicPath(PARAM) PARAM(pDbName, Text, In, "picture database")
#define DOVREL_CARD_PARAMS_CreateHTMLEng(PARAM)                                                    \
    PARAM(pFileName, Text, In, "file name")                                                        \
    PARAM(pUseFName, Boolean, In, "use foreign names")
#define DOVREL_CARD_PARAMS_SetGetRegParams(PARAM) PARAM(Action, Byte, In, "action")
#define DOVREL_CARD_PARAMS_CreateAsIs(PARAM) PARAM(pText, Text, In, "text")
#define DOVREL_CARD_PARAMS_ReadACT(PARAM) PARAM(CompPath, Text, In, "company path")
#define DOVREL_CARD_PARAMS_WriteCell(PARAM)                                                        \
    PARAM(MyNum, Int16, In, "file number")                                                         \
    PARAM(CellValue, Text, Back, "cell text")
#define DOVREL_CARD_PARAMS_RulesValue(PARAM)

// For a list of parameters that each begin with a comma: the list without
// its first comma, so that it can stand between parentheses.
#define DOVREL_DROP_FIRST(...) DOVREL_DROP_FIRST_(__VA_ARGS__)
#define DOVREL_DROP_FIRST_(first, ...) __VA_ARGS__
// For a kind of member a front end has no use for.
#define DOVREL_CARD_SKIP(name, type)
