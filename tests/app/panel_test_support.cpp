/*
 * Helpers for tests that drive the real main window against a scripted board: they encode the
 * board's replies, act on widgets as a user would and read back what was shown or sent. The
 * fixture scripts the standing replies, links COM3 and saves it as the port before Start builds
 * the window, which talks to the board while it is built. Start then drops that traffic, so
 * Written reports only what the test itself causes.
 */
#include "panel_test_support.h"

#include <QComboBox>
#include <QTest>
#include <QTimer>

namespace kelvo::testing {

Bytes AdcReply(const AdcValues& codes) {
    Bytes reply;
    for (const std::uint16_t code : codes) {
        // High byte first: 0x2AB goes out as 0x02, 0xAB.
        reply.push_back(static_cast<std::uint8_t>(code >> 8));
        reply.push_back(static_cast<std::uint8_t>(code & 0xFF));
    }
    return reply;
}

Bytes RegisterReply(const RegisterImage& image) {
    Bytes reply;
    // Run by run, not port by port: all PORT bytes, then all DDR, then all PIN.
    for (const RegisterRun* run : {&image.port, &image.ddr, &image.pin}) {
        reply.insert(reply.end(), run->begin(), run->end());
    }
    return reply;
}

double Volts(const QLineEdit& field) {
    QString text = field.text();
    text.chop(2);  // " V"
    return text.replace(u',', u'.').toDouble();
}

void Choose(QComboBox& list, int index) {
    list.setCurrentIndex(index);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is raised by
    // hand, even when the index stays the same.
    emit list.activated(index);
}

PanelTest::PanelTest() {
    board.Peer().AnswerAlways(ToBytes("AR"), AdcReply(kBoardCodes));
    board.Peer().AnswerAlways(ToBytes("PR"), RegisterReply(kBoardRegisters));
    home.LinkPort(3, board.DevicePath());
    WriteSettings(home, "[General]\nPort=COM3\n");
}

void PanelTest::Start() {
    window = std::make_unique<TfrmMain>();
    window->Timer->stop();
    journal.Clear();
}

std::vector<Bytes> PanelTest::Written() const {
    std::vector<Bytes> written;
    for (const SerialJournal::Opening& opening : journal.Openings()) {
        written.push_back(opening.written);
    }
    return written;
}

void PanelTest::Type(QLineEdit& field, const QString& text) {
    field.selectAll();
    // Deletes the selection explicitly, so that an empty text still clears the field.
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClicks(&field, text);
}

}  // namespace kelvo::testing
