// The ADC: its reference and the eight readings in codes and volts.

#include <cmath>
#include <sstream>

#include "board.h"
#include "board_handle.h"
#include "entry_guard.h"
#include "float_digits.h"
#include "voltages.h"

using namespace kelvo;
using namespace kelvo::lib;

extern "C" {

// Arguments are checked before the port is used, and the handle's reference changes only after the
// board call succeeds, so a failure does not assign a new reference for later volts.
kelvo_status kelvo_set_reference(kelvo_board* board, int reference, double volts) {
    return Guarded([&] {
        if (!board) return NullArgument("board");
        if (reference < KELVO_REF_AREF || reference > KELVO_REF_INTERNAL) {
            return Fail(KELVO_ERR_BAD_ARGUMENT, "reference " + std::to_string(reference) +
                                                    " is none of AREF (0), AVCC (1), IntRef (2)");
        }
        // The window holds the reference in single precision.
        if (reference != KELVO_REF_INTERNAL && !(volts > 0 && std::isfinite(float(volts)))) {
            // NaN also lands here, because it fails the comparison with 0, and so does 1e300,
            // which is finite as a double but not as a float. The stream keeps a tiny value
            // readable where std::to_string would print only zeros.
            std::ostringstream words;
            words << "the reference voltage must be above 0 and finite, not " << volts;
            return Fail(KELVO_ERR_BAD_ARGUMENT, words.str());
        }
        if (const kelvo_status status = ReadyPort(*board); status != KELVO_OK) return status;
        if (!BoardSetAdcRef(board->port, reference)) return StoppedAnswering(*board, "reference");
        board->reference = static_cast<kelvo_reference>(reference);
        board->reference_volts = reference == KELVO_REF_INTERNAL ? kInternalReferenceVolts : volts;
        return KELVO_OK;
    });
}

// Answers from the handle without using the port. Both outputs are checked before either is
// written.
kelvo_status kelvo_get_reference(const kelvo_board* board, kelvo_reference* reference,
                                 double* volts) {
    return Guarded([&] {
        if (!board) return NullArgument("board");
        if (!reference) return NullArgument("reference");
        if (!volts) return NullArgument("volts");
        *reference = board->reference;
        *volts = board->reference_volts;
        return KELVO_OK;
    });
}

kelvo_status kelvo_read_adc(kelvo_board* board, uint16_t codes[KELVO_ADC_CHANNELS],
                            double volts[KELVO_ADC_CHANNELS]) {
    return Guarded([&] {
        if (!board) return NullArgument("board");
        if (!codes) return NullArgument("codes");
        if (const kelvo_status status = ReadyPort(*board); status != KELVO_OK) return status;
        AdcValues values{};
        // Reads into a local array, so the caller's buffers stay untouched when the reading fails.
        if (!BoardReadAdc(board->port, values)) return StoppedAnswering(*board, "ADC");
        // kelvo_set_reference accepts only voltages that stay finite as a float, so this narrowing
        // cannot produce infinity.
        const float reference = static_cast<float>(board->reference_volts);
        for (std::size_t channel = 0; channel < values.size(); ++channel) {
            codes[channel] = values[channel];
            // The caller may pass NULL for volts to get the codes alone.
            if (volts) volts[channel] = core::ShortestDouble(AdcVolts(values[channel], reference));
        }
        return KELVO_OK;
    });
}

}  // extern "C"
