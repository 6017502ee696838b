/*
 * Builds the language submenu and passes the user's choice on. The chooser is one function shared
 * by all the submenus and looked up at the click, so SetLanguageChooser may run before or after
 * AddLanguageMenu; while none is set, a click calls nothing.
 */
#include "language_menu.h"

#include <QActionGroup>
#include <QMenu>
#include <utility>

#include "translators.h"

namespace kelvo {
namespace {

LanguageChooser& Chooser() {
    static LanguageChooser chooser;
    return chooser;
}

struct LanguageItem {
    LanguageChoice choice;
    const char* name;
};

constexpr LanguageItem kLanguageItems[] = {
    {LanguageChoice::System, "Как в системе / As the system"},
    {LanguageChoice::Russian, "Русский"},
    {LanguageChoice::English, "English"},
};

}  // namespace

void AddLanguageMenu(QMenu& menu) {
    QMenu* languages = menu.addMenu(QStringLiteral("Язык / Language"));
    languages->setObjectName(QStringLiteral("LanguageMenu"));
    // Exclusive by default: checking one language unchecks the other two.
    auto* group = new QActionGroup(languages);
    for (const LanguageItem& item : kLanguageItems) {
        QAction* action = languages->addAction(QString::fromUtf8(item.name));
        action->setCheckable(true);
        // Read once, as the submenu is built.
        action->setChecked(item.choice == LanguageChoiceInForce());
        group->addAction(action);
        QObject::connect(action, &QAction::triggered, languages, [choice = item.choice] {
            if (Chooser()) Chooser()(choice);
        });
    }
}

void SetLanguageChooser(LanguageChooser chooser) {
    Chooser() = std::move(chooser);
}

}  // namespace kelvo
