/*
 * Builds the About window at fixed pixel positions and handles its showing, links and change of
 * language. The constructor makes the widgets, leaves the translated labels empty and lets
 * Retranslate fill them, as it does again whenever the language changes. ShowInFront centres the
 * window over the main one the first time only; closing just hides it, so its place and widgets
 * last until the next showing. Clicked links hand their own label text to ShellOpen.
 */
#include "about.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

#include "language_menu.h"
#include "link_label.h"
#include "shell_open.h"

namespace kelvo {

TfrmAbout* frmAbout = nullptr;

namespace {

constexpr int kLabelLeft = 8;
constexpr int kLabelWidth = 217;

QFont FontOf(const QString& family, bool bold = false) {
    QFont font;
    // The Windows face first, then a sans-serif face with Cyrillic that every Linux
    // desktop with Qt has; the About window has room for its wider letters.
    font.setFamilies({family, QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    // Pixels rather than points, because the geometry around the text is in pixels as well: the
    // screen's dpi then does not alter how the text fits.
    font.setPixelSize(12);
    font.setBold(bold);
    return font;
}

QGroupBox* AddGroup(QWidget* parent, const QRect& geometry) {
    auto* group = new QGroupBox(parent);
    group->setGeometry(geometry);
    return group;
}

// A fixed label, its text centred. A face taller than the Windows one still gets its lines
// whole, descenders and link underlines included, at the cost of overlapping the label below by
// a pixel or two.
template <typename Label>
Label* AddLabel(QGroupBox* group, int top, int height, const QString& text, int lines = 1) {
    auto* label = new Label(text, group);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(lines > 1);
    // The given height is a minimum. With a face 15 pixels high, a one-line label of 13 grows to
    // 15, and the two-line label of 26 to 30.
    label->setGeometry(kLabelLeft, top, kLabelWidth,
                       std::max(height, lines * label->fontMetrics().height()));
    return label;
}

}  // namespace

// A window of 262 x 360 over one of 800 x 600 at (100, 50) goes to 100 + 538 / 2 = 369 and 50 +
// 240 / 2 = 170. Over a window 200 wide at the origin, the left edge would be -31 and becomes 0.
QPoint CentredOver(const QRect& over, const QSize& size) {
    return {std::max(0, over.left() + (over.width() - size.width()) / 2),
            std::max(0, over.top() + (over.height() - size.height()) / 2)};
}

// Without a parent the window is a top-level one that the main window does not delete.
// CustomizeWindowHint drops the default title bar buttons, so only those listed remain; a maximise
// button would be of no use at a fixed size.
TfrmAbout::TfrmAbout(QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      mainWindow_(mainWindow) {
    frmAbout = this;
    setObjectName(QStringLiteral("frmAbout"));
    setFixedSize(262, 360);
    // Set before the children are made: they inherit the font, and AddLabel measures it to find
    // their height.
    setFont(FontOf(QStringLiteral("Microsoft Sans Serif")));
    // Closing the main window ends the program even while this window is shown.
    setAttribute(Qt::WA_QuitOnClose, false);

    GroupBox1 = AddGroup(this, {16, 8, 233, 10});

    GroupBox2 = AddGroup(this, {16, 24, 233, 184});
    Label1 = AddLabel<QLabel>(GroupBox2, 16, 14, QStringLiteral("Kelvo Demo"));
    Label1->setFont(FontOf(QStringLiteral("MS Sans Serif"), true));
    Label2 = AddLabel<QLabel>(GroupBox2, 32, 26, QString(), 2);
    Label3 = AddLabel<QLabel>(GroupBox2, 64, 15, QString());
    Label4 = AddLabel<QLabel>(GroupBox2, 80, 13, QString());
    Label5 = AddLabel<QLabel>(GroupBox2, 96, 13, QString());
    Label6 = AddLabel<QLabel>(GroupBox2, 112, 13, QString());
    Label7 = AddLabel<QLabel>(GroupBox2, 128, 13, QString());
    Label8 = AddLabel<QLabel>(GroupBox2, 144, 13, QString());
    lblEmail1 = AddLabel<LinkLabel>(GroupBox2, 160, 13, QStringLiteral("info@example.org"));

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(80, 320, 105, 25);
    // Outside a dialog only autoDefault lets Enter click the focused button.
    Button1->setAutoDefault(true);

    GroupBox3 = AddGroup(this, {16, 208, 233, 100});
    Label10 = AddLabel<QLabel>(GroupBox3, 16, 13, QString());
    lblSite = AddLabel<LinkLabel>(GroupBox3, 32, 13, QStringLiteral("https://www.example.org"));
    Label12 = AddLabel<QLabel>(GroupBox3, 58, 13, QString());
    lblEmail2 = AddLabel<LinkLabel>(GroupBox3, 74, 13, QStringLiteral("kelvo-support@example.com"));

    // Has to come after the last label is made, since it writes through the label pointers, which
    // are not set before that.
    Retranslate();

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    connect(lblSite, &LinkLabel::clicked, this, [this] { lblSiteClick(lblSite); });
    connect(lblEmail1, &LinkLabel::clicked, this, [this] { lblEmailClick(lblEmail1); });
    connect(lblEmail2, &LinkLabel::clicked, this, [this] { lblEmailClick(lblEmail2); });
}

void TfrmAbout::Retranslate() {
    // The Russian texts are also the keys for translation: with no translation installed,
    // translate returns them as they are. The product name and the links are set once in the
    // constructor and stay the same in every language.
    setWindowTitle(QCoreApplication::translate("About", "О программе"));
    Label2->setText(
        QCoreApplication::translate("About", "Демонстрационная программа для плат серии Kelvo"));
    Label3->setText(QCoreApplication::translate("About", "Версия 2.1,  Апрель 2014"));
    Label4->setText(QCoreApplication::translate("About", "Для Windows XP/7/8.1/10"));
    Label5->setText(QCoreApplication::translate("About", "Мастерская «Пример»"));
    Label6->setText(QCoreApplication::translate("About", "Учебные платы и программы"));
    Label7->setText(QCoreApplication::translate("About", "г. Образцовск, ул. Тестовая, 1"));
    Label8->setText(QCoreApplication::translate("About", "Вопросы и предложения:"));
    Label10->setText(QCoreApplication::translate("About", "Дополнительная информация:"));
    Label12->setText(QCoreApplication::translate("About", "Техническая поддержка"));
}

void TfrmAbout::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    // The base class still has to see each change, as it does its own work for some of them, such
    // as a new font or style.
    QWidget::changeEvent(event);
}

void TfrmAbout::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu;
    AddLanguageMenu(menu);
    // exec returns only when the menu is closed, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

TfrmAbout::~TfrmAbout() {
    // A window made later has taken over the pointer, and destroying an older one must not clear
    // it.
    if (frmAbout == this) frmAbout = nullptr;
}

void TfrmAbout::ShowInFront() {
    // mainWindow_ is a QPointer and turns null when the main window is destroyed; the window
    // system then chooses the place. placed_ is set either way, so a later call never moves the
    // window from where the user left it.
    if (!placed_ && mainWindow_) {
        move(CentredOver(mainWindow_->frameGeometry(), frameGeometry().size()));
    }
    placed_ = true;
    // A minimised window would stay in the task bar, and the button would seem to do nothing.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    // On a window already shown, show() does nothing and the next two calls bring it forward. With
    // the focus on OK, Enter closes the window.
    show();
    raise();
    activateWindow();
    Button1->setFocus();
}

void TfrmAbout::Button1Click(QObject* /*Sender*/) {
    // Only hides the window, as WA_DeleteOnClose is not set; frmAbout stays valid for the next
    // ShowInFront.
    close();
}

void TfrmAbout::lblSiteClick(QObject* /*Sender*/) {
    ShellOpen(this, lblSite->text());
}

void TfrmAbout::lblEmailClick(QObject* Sender) {
    // Both mail links share this handler, and the sender tells which address to open. A null
    // sender, or one that is not a label, opens nothing.
    if (auto* label = qobject_cast<QLabel*>(Sender)) {
        ShellOpen(this, QStringLiteral("mailto:") + label->text());
    }
}

}  // namespace kelvo
