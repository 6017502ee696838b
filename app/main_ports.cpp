#include <QCheckBox>
#include <QLabel>
#include <QScopeGuard>

#include "accessible_names.h"
#include "board.h"
#include "main_window.h"
#include "port_session.h"
#include "register_image.h"
#include "text_formats.h"

// The port register panel: twelve registers as rows of bit boxes, bit 7 leftmost, and their
// values in hexadecimal.

namespace kelvo {
namespace {

// Ports B, C, D, E, each with its PORT, DDR and PIN rows.
constexpr int kPorts = 4;
constexpr int kRegistersPerPort = 3;

}  // namespace

// Each box that changes runs CheckBoxClick, which Updating turns into a no-op; otherwise every
// changed bit would write a half-updated image back and start another refresh. A failed read
// leaves the panel as it was.
void TfrmMain::UpdatePorts() {
    Updating = true;
    const auto done = qScopeGuard([this] { Updating = false; });

    RegisterImage image;
    if (!WithPort(PortName, [&](ComPort& port) {
            return BoardReadPorts(port, image.port, image.ddr, image.pin);
        })) {
        return;
    }

    for (int port = 0; port < kPorts; ++port) {
        const int first_row = RegisterRow(port, 0);
        for (int column = 0; column < kBitsPerRegister; ++column) {
            for (int row = first_row; row < first_row + kRegistersPerPort; ++row) {
                RegisterBitBoxes[row][column]->setChecked(
                    BitsOfRegister(RowRegister(image, row))[column]);
            }
        }
        for (int row = first_row; row < first_row + kRegistersPerPort; ++row) {
            RegisterValueLabels[row]->setText(RegisterText(RowRegister(image, row)));
        }
    }
    NameRegisterValues(*this);
}

// All twelve registers go to the board every time, the PIN rows included, as the boxes show
// them.
void TfrmMain::WritePorts() {
    RegisterImage image;
    for (int row = 0; row < kRegisterRows; ++row) {
        RowBits bits{};
        for (int column = 0; column < kBitsPerRegister; ++column) {
            bits[column] = RegisterBitBoxes[row][column]->isChecked();
        }
        SetRowRegister(image, row, RegisterOfBits(bits));
    }
    WithPort(PortName,
             [&](ComPort& port) { BoardWritePorts(port, image.port, image.ddr, image.pin); });
}

// The box has already toggled, so the write carries the new bit; the read-back then shows what
// the board kept, and a bit it does not keep springs back.
void TfrmMain::CheckBoxClick(QObject* /*Sender*/) {
    if (Updating) return;
    WritePorts();
    UpdatePorts();
}

}  // namespace kelvo
