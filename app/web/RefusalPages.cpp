/*
 * Builds a whole HTML page for each way the server turns a browser away, in Hebrew, right to left
 * and UTF-8. TextOf picks a title and a paragraph by the refusal, and RefusalPage puts the title
 * in both the tab and the heading.
 */
#include "app/web/RefusalPages.h"

namespace dovrel {
namespace {

struct RefusalText {
    const char* title;
    const char* text;
};

RefusalText TextOf(Refusal refusal) {
    switch (refusal) {
    case Refusal::kTooManyFromClient:
        return {"יותר מדי דפים פתוחים",
                "מהמחשב הזה פתוחים כבר דפים רבים ככל שמותר למחשב אחד. סגרו אחד מהם ונסו שוב."};
    case Refusal::kNoToken:
        return {"נדרשת הכתובת המלאה",
                "פתחו את הכתובת שהשרת הדפיס כשהופעל, עם הקוד שבה. את הקוד אפשר לקבל ממי שהפעיל "
                "את השרת."};
    case Refusal::kOtherSite:
        return {"הדף הגיע מאתר אחר", "השרת עונה רק לדפים שהוא עצמו הגיש. פתחו את הכתובת של השרת."};
    case Refusal::kUnknownName:
        return {"השרת אינו עונה לשם הזה",
                "הכתובת נקראת בשם שהשרת לא הוגדר לענות לו. פתחו את הכתובת שהשרת הדפיס, או בקשו "
                "ממי שהפעיל אותו להוסיף את השם."};
    case Refusal::kServerFull:
        return {"השרת עמוס", "בשרת פתוחים כבר דפים רבים ככל שמותר. סגרו דף שאינו בשימוש ונסו שוב."};
    }
    // Reached only for a value outside the enum's named members, since the switch returns for each
    // of them.
    return {"הבקשה נדחתה", "הבקשה נדחתה."}; // every refusal has its own text above
}

} // namespace

std::string RefusalPage(Refusal refusal) {
    RefusalText text = TextOf(refusal);
    // The texts are fixed literals from TextOf, pasted into the markup as they are.
    return std::string("<!DOCTYPE html>\n<html lang=\"he\" dir=\"rtl\">\n<head>\n"
                       "<meta charset=\"utf-8\">\n<title>") +
           text.title + "</title>\n</head>\n<body>\n<h1>" + text.title + "</h1>\n<p>" + text.text +
           "</p>\n</body>\n</html>\n";
}

} // namespace dovrel
