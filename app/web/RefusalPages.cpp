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
    }
    return {"הבקשה נדחתה", "הבקשה נדחתה."}; // every refusal has its own text above
}

} // namespace

std::string RefusalPage(Refusal refusal) {
    RefusalText text = TextOf(refusal);
    return std::string("<!DOCTYPE html>\n<html lang=\"he\" dir=\"rtl\">\n<head>\n"
                       "<meta charset=\"utf-8\">\n<title>") +
           text.title + "</title>\n</head>\n<body>\n<h1>" + text.title + "</h1>\n<p>" + text.text +
           "</p>\n</body>\n</html>\n";
}

} // namespace dovrel
