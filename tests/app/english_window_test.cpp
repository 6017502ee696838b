// The program in English: a walk of every window, context menu, file dialog and message box
// finds no Cyrillic letter in any text it shows, and every caption fits its control (its text's
// width, with the control's own margins and indicator, within its rectangle). Run at 96 dpi and
// again at 144 dpi (QT_SCALE_FACTOR=1.5, QT_FONT_DPI=144). The language menu's own items name
// the languages in themselves and are left out of the Cyrillic search.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "about.h"
#include "adc_chart_window.h"
#include "connection_status.h"
#include "main_window.h"
#include "qcustomplot.h"
#include "qstring_printer.h"
#include "table_rows.h"
#include "translators.h"
#include "window_test_support.h"

namespace kelvo {
namespace {

// Texts that stay as they are in every language: the language menu names each language in
// itself.
const std::set<QString> kLanguageMenuTexts = {QStringLiteral("Язык / Language"),
                                              QStringLiteral("Как в системе / As the system"),
                                              QStringLiteral("Русский")};

bool HasCyrillic(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x052F) return true;
    }
    return false;
}

QString PathOf(const QWidget* widget) {
    QString path = widget->objectName().isEmpty()
                       ? QString::fromLatin1(widget->metaObject()->className())
                       : widget->objectName();
    for (const QWidget* parent = widget->parentWidget(); parent != nullptr;
         parent = parent->parentWidget()) {
        path.prepend((parent->objectName().isEmpty()
                          ? QString::fromLatin1(parent->metaObject()->className())
                          : parent->objectName()) +
                     u'/');
    }
    return path;
}

// What the walk found: each visible text with where it is, and each caption that does not fit.
struct Walk {
    std::vector<std::pair<QString, QString>> texts;  // where, text
    QStringList overflows;

    void Text(const QString& where, const QString& text) {
        if (!text.isEmpty()) texts.emplace_back(where, text);
    }
    void Fits(const QString& where, const QString& text, int needed, int room) {
        if (needed > room) {
            overflows << QStringLiteral("%1 \"%2\": needs %3 px, has %4")
                             .arg(where, text)
                             .arg(needed)
                             .arg(room);
        }
    }
    QStringList Cyrillic() const {
        QStringList found;
        for (const auto& [where, text] : texts) {
            if (HasCyrillic(text) && kLanguageMenuTexts.count(text) == 0)
                found << where + ": " + text;
        }
        return found;
    }
};

// The width a label's text may take: its contents, less what a control created after it (and
// so drawn over it) covers of its right end, as the period field covers its caption's.
int LabelRoom(const QLabel& label) {
    int right = label.geometry().left() + label.contentsRect().right() + 1;
    bool after = false;
    for (QObject* sibling : label.parentWidget()->children()) {
        if (sibling == &label) {
            after = true;
            continue;
        }
        auto* widget = qobject_cast<QWidget*>(sibling);
        if (!after || widget == nullptr || !widget->isVisible()) continue;
        const QRect other = widget->geometry();
        if (other.intersects(label.geometry()) && other.left() > label.geometry().left()) {
            right = std::min(right, other.left());
        }
    }
    return right - label.geometry().left() - label.contentsRect().left();
}

void WalkLabel(Walk& walk, const QString& where, const QLabel& label) {
    const QString text = label.text();
    walk.Text(where, text);
    if (text.isEmpty()) return;
    const QFontMetrics metrics(label.font());
    const QRect room = label.contentsRect();
    if (label.wordWrap()) {
        const QRect needed = metrics.boundingRect(
            room, static_cast<int>(label.alignment()) | Qt::TextWordWrap, text);
        walk.Fits(where + " (height)", text, needed.height(), room.height());
        walk.Fits(where, text, needed.width(), room.width());
        return;
    }
    walk.Fits(where, text, metrics.horizontalAdvance(text), LabelRoom(label));
    walk.Fits(where + " (height)", text, metrics.height(), room.height());
}

void WalkButton(Walk& walk, const QString& where, const QAbstractButton& button) {
    const QString text = button.text();
    walk.Text(where, text);
    if (text.isEmpty()) return;
    const int needed = QFontMetrics(button.font()).horizontalAdvance(text);
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = text;
    if (auto* box = qobject_cast<const QCheckBox*>(&button)) {
        const QRect contents =
            button.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        walk.Fits(where, text, needed, contents.intersected(button.rect()).width());
    } else {
        const QRect contents =
            button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
        walk.Fits(where, text, needed, contents.width());
    }
}

void WalkGroup(Walk& walk, const QString& where, const QGroupBox& group) {
    walk.Text(where, group.title());
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = group.alignment();
    const QRect label = group.style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                      QStyle::SC_GroupBoxLabel, &group);
    walk.Fits(where, group.title(), label.right() + 1, group.width());
}

void WalkList(Walk& walk, const QString& where, const QComboBox& list) {
    QStyleOptionComboBox option;
    option.initFrom(&list);
    option.editable = list.isEditable();
    const QRect field = list.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, &list);
    const QFontMetrics metrics(list.font());
    for (int i = 0; i < list.count(); ++i) {
        const QString item = list.itemText(i);
        walk.Text(where + QStringLiteral("[%1]").arg(i), item);
        walk.Fits(where + QStringLiteral("[%1]").arg(i), item, metrics.horizontalAdvance(item),
                  field.width());
    }
}

void WalkMemo(Walk& walk, const QString& where, const QPlainTextEdit& memo) {
    const QFontMetrics metrics(memo.font());
    const int room =
        memo.viewport()->width() - 2 * static_cast<int>(memo.document()->documentMargin());
    for (const QString& line : memo.toPlainText().split(u'\n')) {
        walk.Text(where, line);
        if (memo.lineWrapMode() == QPlainTextEdit::NoWrap) {
            walk.Fits(where, line, metrics.horizontalAdvance(line), room);
        }
    }
}

void WalkPlot(Walk& walk, const QString& where, QCustomPlot& plot) {
    walk.Text(where + "/xAxis", plot.xAxis->label());
    walk.Text(where + "/yAxis", plot.yAxis->label());
    for (int i = 0; i < plot.legend->itemCount(); ++i) {
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot.legend->item(i))) {
            walk.Text(where + "/legend", item->plottable()->name());
        }
    }
}

// Every visible widget of the window and the window's own title.
Walk WalkWindow(QWidget& window) {
    Walk walk;
    walk.Text(PathOf(&window) + " (title)", window.windowTitle());
    std::vector<QWidget*> widgets{&window};
    for (QWidget* child : window.findChildren<QWidget*>()) widgets.push_back(child);
    for (QWidget* widget : widgets) {
        if (!widget->isVisible()) continue;
        const QString where = PathOf(widget);
        walk.Text(where + " (hint)", widget->toolTip());
        if (auto* label = qobject_cast<QLabel*>(widget)) WalkLabel(walk, where, *label);
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) WalkButton(walk, where, *button);
        if (auto* group = qobject_cast<QGroupBox*>(widget)) WalkGroup(walk, where, *group);
        if (auto* list = qobject_cast<QComboBox*>(widget)) WalkList(walk, where, *list);
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            walk.Text(where, edit->text());
            walk.Text(where + " (placeholder)", edit->placeholderText());
        }
        if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) WalkMemo(walk, where, *memo);
        if (auto* plot = qobject_cast<QCustomPlot*>(widget)) WalkPlot(walk, where, *plot);
    }
    return walk;
}

void WalkMenu(Walk& walk, const QString& where, const QMenu& menu) {
    walk.Text(where + " (title)", menu.title());
    for (const QAction* action : menu.actions()) {
        walk.Text(where, action->text());
        if (action->menu() != nullptr)
            WalkMenu(walk, where + "/" + action->text(), *action->menu());
    }
}

// Walks each popup menu and modal window as it opens, also inside the event loop of another,
// and answers it: a file dialog with the path given, anything else by closing it.
class OpenWindowWalker {
  public:
    explicit OpenWindowWalker(QString save_path = {}) : save_path_(std::move(save_path)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
    }

    Walk walk;
    QStringList kinds;  // the class of each window walked, in order

  private:
    void Look() {
        QWidget* shown = QApplication::activePopupWidget();
        if (shown == nullptr) shown = QApplication::activeModalWidget();
        // A window closed is forgotten: the next one may be built where it was.
        seen_.erase(std::remove(seen_.begin(), seen_.end(), nullptr), seen_.end());
        if (shown == nullptr || !shown->isVisible() ||
            std::find(seen_.begin(), seen_.end(), shown) != seen_.end()) {
            return;
        }
        seen_.emplace_back(shown);
        kinds << QString::fromLatin1(shown->metaObject()->className());
        if (auto* menu = qobject_cast<QMenu*>(shown)) {
            WalkMenu(walk, PathOf(shown), *menu);
            menu->close();
            return;
        }
        const Walk found = WalkWindow(*shown);
        walk.texts.insert(walk.texts.end(), found.texts.begin(), found.texts.end());
        if (auto* dialog = qobject_cast<QFileDialog*>(shown)) {
            dialog->selectFile(save_path_);
            static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
            return;
        }
        shown->close();
    }

    QString save_path_;
    QTimer timer_;
    std::vector<QPointer<QWidget>> seen_;
};

void ExpectEnglishAndFitting(const Walk& walk, const char* what) {
    EXPECT_EQ(walk.Cyrillic(), QStringList()) << what;
    EXPECT_EQ(walk.overflows, QStringList()) << what;
    EXPECT_GT(walk.texts.size(), 0u) << what;
}

// The program as it starts in English: the language first, then the windows. No board: every
// port leads nowhere.
class EnglishWindowTest : public ::testing::Test {
  protected:
    EnglishWindowTest() {
        UseLanguage(Language::English);
        window = std::make_unique<TfrmMain>();
        about = std::make_unique<TfrmAbout>(window.get());
        window->show();
        // A tick finds no board and says so.
        EXPECT_TRUE(testing::WaitFor(
            [&] { return window->memoConnection->toPlainText().contains("Board"); }));
    }
    ~EnglishWindowTest() override {
        about.reset();
        window.reset();
        UseLanguage(Language::Russian);
    }

    static void OpenContextMenu(QWidget& widget) {
        const QPoint at(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget.mapToGlobal(at));
        QApplication::sendEvent(&widget, &event);
    }

    testing::ProgramHome home;
    std::unique_ptr<TfrmMain> window;
    std::unique_ptr<TfrmAbout> about;
};

TEST_F(EnglishWindowTest, MainWindowSpeaksEnglishAndEveryCaptionFits) {
    ExpectEnglishAndFitting(WalkWindow(*window), "main window");
    // The DAC's captions after a change of mode, each in its turn.
    for (const int mode : {1, 2}) {
        window->cmbDAC->setCurrentIndex(mode);
        window->cmbDACChange(window->cmbDAC);
        ExpectEnglishAndFitting(WalkWindow(*window),
                                "main window after a change of the DAC's mode");
    }
}

TEST_F(EnglishWindowTest, AboutWindowSpeaksEnglishAndEveryCaptionFits) {
    about->ShowInFront();
    ExpectEnglishAndFitting(WalkWindow(*about), "About window");
}

TEST_F(EnglishWindowTest, ContextMenusSpeakEnglish) {
    OpenWindowWalker walker;
    OpenContextMenu(*window);
    OpenContextMenu(*window->GroupADC);
    about->ShowInFront();
    OpenContextMenu(*about);
    EXPECT_EQ(walker.kinds, QStringList({"QMenu", "QMenu", "QMenu"}));
    ExpectEnglishAndFitting(walker.walk, "context menus");
    QStringList texts;
    for (const auto& [where, text] : walker.walk.texts) texts << text;
    EXPECT_EQ(texts.count("Chart…"), 1);
    EXPECT_EQ(texts.count("English"), 3);
}

// The chart's "Save CSV…" into a folder that does not exist: Qt's file dialog, then the
// program's box saying that the file could not be written.
TEST_F(EnglishWindowTest, ChartItsFileDialogAndItsMessageBoxSpeakEnglish) {
    window->ShowAdcChart();
    AdcChartWindow& chart = *window->AdcChart;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    QTest::mouseMove(chart.Plot, chart.Plot->rect().center());
    ExpectEnglishAndFitting(WalkWindow(chart), "chart");

    QTemporaryDir folder;
    OpenWindowWalker walker(folder.filePath("missing/adc.csv"));
    chart.SaveCsvButton->click();
    EXPECT_EQ(walker.kinds, QStringList({"QFileDialog", "QMessageBox"}));
    EXPECT_EQ(walker.walk.Cyrillic(), QStringList());
    QStringList texts;
    for (const auto& [where, text] : walker.walk.texts) texts << text;
    EXPECT_TRUE(texts.contains("CSV files (*.csv)")) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts.filter("Could not write the file").size(), 1)
        << texts.join(" | ").toStdString();
}

// An error of the main window: a supply voltage that is not a number.
TEST_F(EnglishWindowTest, ErrorBoxSpeaksEnglish) {
    OpenWindowWalker walker;
    window->EditVCC->setText("x");
    EXPECT_TRUE(testing::WaitFor([&] { return walker.kinds.size() == 1; }));
    EXPECT_EQ(walker.kinds, QStringList{"QMessageBox"});
    EXPECT_EQ(walker.walk.Cyrillic(), QStringList());
    QStringList texts;
    for (const auto& [where, text] : walker.walk.texts) texts << text;
    EXPECT_TRUE(texts.contains("OK")) << texts.join(" | ").toStdString();
}

// Every text of the program's windows, as the walk finds them.
std::vector<std::pair<QString, QString>> TextsOf(TfrmMain& window, TfrmAbout& about) {
    std::vector<std::pair<QString, QString>> texts;
    for (QWidget* shown : {static_cast<QWidget*>(&window), static_cast<QWidget*>(&about),
                           static_cast<QWidget*>(window.AdcChart.data())}) {
        const Walk walk = WalkWindow(*shown);
        texts.insert(texts.end(), walk.texts.begin(), walk.texts.end());
    }
    return texts;
}

// A choice in the menu takes effect at once: every window then shows what it would show had the
// program started in that language, and the choice is saved.
TEST(LanguageChoiceTest, TakesEffectAtOnceAndIsSaved) {
    struct Program {
        explicit Program(Language language) {
            UseLanguage(language);
            window.ShowAdcChart();
            about.ShowInFront();
            EXPECT_TRUE(
                testing::WaitFor([&] { return window.StatusColour() == kNotConnectedColour; }));
            // A waveform, which stops the polling, sets the DAC minimum's caption.
            window.cmbDAC->setCurrentIndex(2);
            window.cmbDACChange(window.cmbDAC);
        }
        TfrmMain window;
        TfrmAbout about{&window};
    };
    testing::ProgramHome home;
    std::vector<std::pair<QString, QString>> english;
    std::vector<std::pair<QString, QString>> russian;
    {
        Program started(Language::English);
        english = TextsOf(started.window, started.about);
    }
    {
        Program started(Language::Russian);
        russian = TextsOf(started.window, started.about);
    }
    ASSERT_NE(english, russian);

    Program program(Language::Russian);
    program.window.ChooseLanguage(LanguageChoice::English);
    QApplication::processEvents();
    EXPECT_EQ(TextsOf(program.window, program.about), english);
    EXPECT_EQ(testing::ReadSettings(home), "[General]\nLanguage=en\n");

    program.window.ChooseLanguage(LanguageChoice::Russian);
    QApplication::processEvents();
    EXPECT_EQ(TextsOf(program.window, program.about), russian);
    EXPECT_EQ(testing::ReadSettings(home), "[General]\nLanguage=ru\n");

    // The system's language, whichever it is for this process.
    program.window.ChooseLanguage(LanguageChoice::System);
    QApplication::processEvents();
    EXPECT_EQ(
        TextsOf(program.window, program.about),
        SystemLanguage(QLocale::system().uiLanguages()) == Language::English ? english : russian);
    EXPECT_EQ(testing::ReadSettings(home), "[General]\nLanguage=\n");
    EXPECT_EQ(LanguageChoiceInForce(), LanguageChoice::System);
    UseLanguage(Language::Russian);
}

// Qt's own file dialog in the Russian program is Russian too, beside the program's filter.
TEST(RussianQtDialogs, FileDialogSpeaksRussian) {
    testing::ProgramHome home;
    UseLanguage(Language::Russian);
    AdcHistory history;
    AdcChartWindow chart(history);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    QTemporaryDir folder;
    OpenWindowWalker walker(folder.filePath("missing/adc.csv"));
    chart.SaveCsvButton->click();
    ASSERT_EQ(walker.kinds, QStringList({"QFileDialog", "QMessageBox"}));
    QStringList texts;
    for (const auto& [where, text] : walker.walk.texts) texts << text;
    for (const char* english : {"Look in:", "File &name:", "&Save", "Cancel", "Files of type:"}) {
        EXPECT_FALSE(texts.contains(english)) << english;
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Отмена"))) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Файлы CSV (*.csv)")));
}

}  // namespace
}  // namespace kelvo
