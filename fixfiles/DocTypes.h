#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dovrel {

// The accounting system's document types and the files that hold them, fixed
// at compile time. The Hebrew titles are written in UTF-8 so that they read as
// the words they are; the control's tables below hold them in code page 1255.
struct DocType {
    int16_t code;
    std::string_view hebrewTitle; // UTF-8
    std::string_view englishTitle;
    int16_t fileNumber; // index into kDocFiles
};

constexpr int kDocTypeRows = 42; // rows 0 to 41; 26 are filled
constexpr int kFilledDocTypes = 26;

inline constexpr std::array<DocType, kFilledDocTypes> kDocTypes = {{
    {1, "חשבונית מס", "Invoice", 3},
    {2, "חשבונית מס קבלה", "Invoice/Receipt", 3},
    {3, "חשבונית  סוכן", "Agent Invoice", 3},
    {4, "חשבונית ריכוז", "Summary invoice", 3},
    {5, "חשבונית זיכוי", "Credit Invoice", 3},
    {6, "חשבון יצוא", "Export Invoice", 3},
    {7, "חשבונית רכש", "Purchase invoice", 3},
    {9, "כניסה ישירה מיבוא", "Import file", 3},
    {10, "דוח יצור - אבות", "Production report", 3},
    {12, "העברות בין מחסנים - כניסה", "Transfer between warehouses", 3},
    {14, "יתרת פתיחה", "Opening Balance", 3},
    {15, "עדכון בעקבות ספירת מלאי", "Stock Taking Report", 3},
    {19, "יציאה ממחסן ערובה", "Bonded Exit", 3},
    {20, "תעודת משלוח", "Delivery Note", 1},
    {21, "תעודת משלוח סוכן", "Agent Delivery Note", 1},
    {22, "החזרה", "Return Delivery Note", 1},
    {23, "תעודת משלוח רכש", "Purchase Delivery Note", 1},
    {30, "הזמנת לקוח", "Order", 2},
    {31, "הזמנת סוכן", "Agent Order", 2},
    {32, "הזמנת יצוא", "Export Order", 2},
    {33, "חשבונית שריון", "Lay-Bye Invoice", 2},
    {34, "הזמנת רכש", "Purchase Order", 2},
    {35, "הזמנת יבוא", "Import Order", 2},
    {36, "הוראת עבודה", "Job Instructions", 2},
    {40, "הצעת מחיר", "Quotation", 4},
    {41, "הצעת מחיר רכש", "Purchase Quotation", 4},
}};

// File number to file name; slot 0 stays empty.
inline constexpr std::array<std::string_view, 5> kDocFiles = {"", "\\ISHP.FIX", "\\IORDR.FIX",
                                                              "\\IMV.FIX", "\\IBD.FIX"};

// A row of the control's document-type table: a DocType with its Hebrew title
// in code page 1255. Rows past the filled ones stay empty.
struct DocTypeRow {
    int16_t code = 0;
    std::string hebrewTitle; // code page 1255
    std::string englishTitle;
    int16_t fileNumber = 0; // index into DocFiles; 0 names no file
};

using DocTypeTable = std::array<DocTypeRow, kDocTypeRows>;
using DocFileTable = std::array<std::string, 5>; // slot 0 stays empty

// The two tables in the control's form, made from the constants on first use
// and kept, for readers that take them as tables.
const DocTypeTable& FixedDocTypes();
const DocFileTable& FixedDocFiles();

// Fills both of the control's tables with the fixed values.
void InitDocTypes(DocTypeTable& docTypes, DocFileTable& docFiles);

// The first filled row whose code equals the argument, or 0 when none does.
int16_t DocTypeIndex(const DocTypeTable& docTypes, int16_t code);

} // namespace dovrel
