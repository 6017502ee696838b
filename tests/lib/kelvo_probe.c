/* kelvo_probe: a C99 program over kelvo.h alone, through which the tests drive libkelvo on
 * Linux and kelvo.dll under Wine.
 *
 *   kelvo_probe STEP...
 *
 * Carries out the steps in order and prints one line for each: the step, the status's name,
 * what the step gave, and the calling thread's last error, separated by tabs. Texts go both
 * ways as hexadecimal UTF-8, so that no code page stands between the test and the library.
 *
 *   open:COM3   ok      -       -
 *   id          ok      4b562d4d...     -
 *
 * Steps: version, open:PORT, again (a second handle on the same port, closed at once), close,
 * present, id, id-buffer:SIZE, xtal, xtal-buffer:SIZE, clock, clock:SECONDS, quit, led:N:ON,
 * registers, registers-write:HEX24, ref:N:VOLTS, get-ref, adc, dac:MODE:MIN:MAX, lcd:HEX,
 * search, ports, survey:PORT, nulls (every call with a NULL where a pointer belongs: their
 * statuses). */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kelvo.h"

/* The one handle the steps share. An open step fills it, the close step sets it back to NULL, and
   steps run while it is NULL hand NULL to the library, which answers with a status like any other
   call. main closes what is left at the end. */
static kelvo_board* board;
/* What the current step gave, as text. main empties it before each step and the helpers append or
   write into it; if it stays empty, main prints "-". */
static char result[4096];

/* Writes two digits for each byte and a NUL, so out needs twice the text's length plus one. 'K' is
   0x4B: the high half picks '4', the low half 'b'. */
static void Hex(const char* text, char* out) {
    static const char digits[] = "0123456789abcdef";
    for (; *text; ++text) {
        /* Where char is signed, a UTF-8 byte from 0x80 up would be negative and index before the
           digits. */
        const unsigned char byte = (unsigned char)*text;
        *out++ = digits[byte >> 4];
        *out++ = digits[byte & 0x0F];
    }
    *out = '\0';
}

/* The reverse of Hex, two digits to a byte. A last digit without a partner is dropped: "4b5" gives
   the single byte 0x4B. Nothing is checked against out's size, so the callers' buffers set the
   longest text a step may carry. */
static void Unhex(const char* text, char* out) {
    for (; text[0] && text[1]; text += 2) {
        char pair[3] = {text[0], text[1], '\0'};
        *out++ = (char)strtol(pair, NULL, 16);
    }
    *out = '\0';
}

/* The number after the n-th ':' of the step (n from 1). */
static const char* Field(const char* step, int n) {
    /* The text returned runs on to the end of the step, not to the next ':'. For "led:2:1" field 1
       is "2:1", and atoi stops at the colon and reads 2. */
    const char* at = step;
    for (int i = 0; i < n && at; ++i) {
        at = strchr(at, ':');
        if (at) ++at;
    }
    /* A field that is not there reads as empty, which atoi and strtod turn into 0. */
    return at ? at : "";
}

/* The format must take exactly one double; statuses and codes are converted to double on the way
   in, so one helper serves them all. Text that does not fit is cut at the end of result, which
   stays terminated. */
static void Append(const char* format, double value) {
    const size_t used = strlen(result);
    snprintf(result + used, sizeof result - used, format, value);
}

static void PortLine(const kelvo_port_info* info) {
    char identity[2 * KELVO_IDENTITY_SIZE + 1];
    Hex(info->identity, identity);
    const size_t used = strlen(result);
    /* Entries are joined by ";", which goes in only when result already holds something, so a
       single survey and a list of ports share this format. */
    snprintf(result + used, sizeof result - used, "%s%s|%s|%d|%s|%s", used ? ";" : "", info->name,
             kelvo_status_text(info->state), info->board, info->state_text, identity);
}

/* Every call that takes a pointer, given NULL there. */
static kelvo_status Nulls(void) {
    /* The calls given board test the other pointer only if an open step came before; otherwise
       they pass NULL twice. */
    kelvo_board* handle = NULL;
    kelvo_registers registers;
    kelvo_reference reference;
    double volts;
    uint16_t codes[KELVO_ADC_CHANNELS];
    size_t count;
    char text[64];
    kelvo_port_info info;
    memset(&registers, 0, sizeof registers);
    /* Statuses are tied to calls by their place in the array, since C does not fix the order in
       which the initializers run. The last error after this step may therefore come from whichever
       call ran last. The test compares the number of entries with testing::kNullPointerCalls, so a
       call added here changes that count too. */
    const kelvo_status statuses[] = {
        kelvo_open(NULL, &handle),
        kelvo_open("COM1", NULL),
        kelvo_present(NULL),
        kelvo_identity(NULL, text, sizeof text),
        kelvo_identity(board, NULL, 10),
        kelvo_crystal(board, NULL, 10),
        kelvo_set_clock(NULL),
        kelvo_quit(NULL),
        kelvo_set_reference(NULL, KELVO_REF_AVCC, 5),
        kelvo_get_reference(board, NULL, &volts),
        kelvo_get_reference(board, &reference, NULL),
        kelvo_read_adc(board, NULL, NULL),
        kelvo_read_adc(NULL, codes, NULL),
        kelvo_read_registers(board, NULL),
        kelvo_write_registers(board, NULL),
        kelvo_write_registers(NULL, &registers),
        kelvo_set_led(NULL, 1, 1),
        kelvo_write_lcd(board, NULL),
        kelvo_set_dac(NULL, KELVO_DAC_OFF, 0, 0),
        kelvo_port_survey(NULL, &info),
        kelvo_port_survey("COM1", NULL),
        kelvo_port_survey_whole(NULL, &info, text, sizeof text),
        kelvo_port_survey_whole("COM1", NULL, text, sizeof text),
        kelvo_port_survey_whole("COM1", &info, NULL, 0),
        kelvo_ports(NULL, KELVO_PORT_COUNT, &count),
        kelvo_ports(NULL, KELVO_PORT_COUNT, NULL),
        kelvo_search(NULL, 10),
    };
    for (size_t i = 0; i < sizeof statuses / sizeof statuses[0]; ++i) {
        Append(i ? " %g" : "%g", statuses[i]);
    }
    /* The step itself succeeds whatever the calls said; their statuses are its result. */
    return KELVO_OK;
}

static kelvo_status Registers(void) {
    kelvo_registers registers;
    const kelvo_status status = kelvo_read_registers(board, &registers);
    if (status != KELVO_OK) return status;
    for (int run = 0; run < 3; ++run) {
        /* Twelve bytes come out as 24 digits: four of port, four of ddr, four of pin, the order
           that registers-write takes. */
        const uint8_t* bytes = run == 0 ? registers.port : run == 1 ? registers.ddr : registers.pin;
        for (int i = 0; i < 4; ++i) {
            const size_t used = strlen(result);
            snprintf(result + used, sizeof result - used, "%02x", bytes[i]);
        }
    }
    return status;
}

static kelvo_status WriteRegisters(const char* hex) {
    /* Digits left out count as zero: "ff" sets port[0] to 255 and the other eleven bytes to 0. The
       buffer takes 15 bytes and the NUL, so at most 30 digits. */
    char bytes[16] = {0};
    kelvo_registers registers;
    Unhex(hex, bytes);
    memcpy(registers.port, bytes, 4);
    memcpy(registers.ddr, bytes + 4, 4);
    memcpy(registers.pin, bytes + 8, 4);
    return kelvo_write_registers(board, &registers);
}

static kelvo_status Adc(void) {
    uint16_t codes[KELVO_ADC_CHANNELS];
    double volts[KELVO_ADC_CHANNELS];
    const kelvo_status status = kelvo_read_adc(board, codes, volts);
    if (status != KELVO_OK) return status;
    for (int i = 0; i < KELVO_ADC_CHANNELS; ++i) Append(i ? " %g" : "%g", codes[i]);
    /* 17 significant digits bring a double back exactly, so the test can compare the volts for
       equality. The codes above need no more than %g, as 16 bits make at most five digits. */
    for (int i = 0; i < KELVO_ADC_CHANNELS; ++i) Append(" %.17g", volts[i]);
    return status;
}

/* Serves both calls that fill a text buffer. The size is what the library is told, so id-buffer:24
   tries a buffer one byte short for an identity of 25; it is capped at the real array, so a large
   number in a step cannot let the library write past it. */
static kelvo_status Text(kelvo_status (*get)(kelvo_board*, char*, size_t), size_t size) {
    char text[KELVO_IDENTITY_SIZE] = "";
    const kelvo_status status = get(board, text, size < sizeof text ? size : sizeof text);
    Hex(text, result);
    return status;
}

static kelvo_status Ports(void) {
    kelvo_port_info infos[KELVO_PORT_COUNT];
    size_t count = 0;
    const kelvo_status status = kelvo_ports(infos, KELVO_PORT_COUNT, &count);
    /* Entries are printed only on success, though kelvo_ports may have filled them on a failure
       too. */
    for (size_t i = 0; status == KELVO_OK && i < count; ++i) PortLine(&infos[i]);
    return status;
}

/* Steps without arguments must match whole and the others by their prefix with its ':', so "clock"
   and "clock:45296" cannot be confused and the order of the tests does not matter. */
static kelvo_status Step(const char* step) {
    const char* argument = Field(step, 1);
    if (strcmp(step, "version") == 0) {
        snprintf(result, sizeof result, "%s", kelvo_version());
        return KELVO_OK;
    }
    if (strncmp(step, "open:", 5) == 0) return kelvo_open(argument, &board);
    if (strcmp(step, "again") == 0) {
        /* Stays NULL when the port is refused, which kelvo_close accepts. */
        kelvo_board* second = NULL;
        const kelvo_status status = kelvo_open(kelvo_port_name(board), &second);
        kelvo_close(second);
        return status;
    }
    if (strcmp(step, "close") == 0) {
        kelvo_close(board);
        /* Without this, main would close the same handle again at the end. */
        board = NULL;
        return KELVO_OK;
    }
    if (strcmp(step, "present") == 0) return kelvo_present(board);
    if (strcmp(step, "id") == 0) return Text(kelvo_identity, KELVO_IDENTITY_SIZE);
    if (strncmp(step, "id-buffer:", 10) == 0) return Text(kelvo_identity, atoi(argument));
    if (strcmp(step, "xtal") == 0) return Text(kelvo_crystal, KELVO_CRYSTAL_SIZE);
    if (strncmp(step, "xtal-buffer:", 12) == 0) return Text(kelvo_crystal, atoi(argument));
    if (strcmp(step, "clock") == 0) return kelvo_set_clock(board);
    if (strncmp(step, "clock:", 6) == 0) {
        return kelvo_set_clock_seconds(board, (uint32_t)strtoul(argument, NULL, 10));
    }
    if (strcmp(step, "quit") == 0) return kelvo_quit(board);
    if (strncmp(step, "led:", 4) == 0) {
        return kelvo_set_led(board, atoi(argument), atoi(Field(step, 2)));
    }
    if (strcmp(step, "registers") == 0) return Registers();
    if (strncmp(step, "registers-write:", 16) == 0) return WriteRegisters(argument);
    if (strncmp(step, "ref:", 4) == 0) {
        /* The program never calls setlocale, so strtod expects a point as in "4.096" whatever the
           user's language. */
        return kelvo_set_reference(board, atoi(argument), strtod(Field(step, 2), NULL));
    }
    if (strcmp(step, "get-ref") == 0) {
        kelvo_reference reference;
        double volts;
        const kelvo_status status = kelvo_get_reference(board, &reference, &volts);
        snprintf(result, sizeof result, "%d %.17g", (int)reference, volts);
        return status;
    }
    if (strcmp(step, "adc") == 0) return Adc();
    if (strncmp(step, "dac:", 4) == 0) {
        return kelvo_set_dac(board, atoi(argument), atoi(Field(step, 2)), atoi(Field(step, 3)));
    }
    if (strncmp(step, "lcd:", 4) == 0) {
        char text[1024];
        Unhex(argument, text);
        return kelvo_write_lcd(board, text);
    }
    if (strcmp(step, "search") == 0) return kelvo_search(result, sizeof result);
    if (strcmp(step, "ports") == 0) return Ports();
    if (strncmp(step, "survey:", 7) == 0) {
        kelvo_port_info info;
        const kelvo_status status = kelvo_port_survey(argument, &info);
        /* Printed on failure as well, since a survey that cannot hold the name still fills in the
           other fields. */
        PortLine(&info);
        return status;
    }
    if (strcmp(step, "nulls") == 0) return Nulls();
    snprintf(result, sizeof result, "unknown step");
    /* An unknown step fails on its own line and the steps after it still run. */
    return KELVO_ERR_BAD_ARGUMENT;
}

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        result[0] = '\0';
        const kelvo_status status = Step(argv[i]);
        /* Taken right after the step, before another call could replace it; kelvo_status_text
           leaves it alone. */
        const char* error = kelvo_last_error();
        printf("%s\t%s\t%s\t%s\n", argv[i], kelvo_status_text(status), result[0] ? result : "-",
               error[0] ? error : "-");
        /* Output to a pipe is held back in a buffer, and the lines of finished steps would be lost
           if a later step crashed. */
        fflush(stdout);
    }
    kelvo_close(board);
    /* Failed steps do not show in the exit code; the test reads them from the lines. */
    return 0;
}
