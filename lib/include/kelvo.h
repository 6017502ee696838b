/* libkelvo: the KelvoM board from C and from anything that can call C (Python's ctypes,
 * LabVIEW, MATLAB). The same board layer as Kelvo Demo and kelvo-cli.
 *
 * Every call returns a kelvo_status; on a failure kelvo_last_error() tells the calling thread
 * why, in plain words. Nothing prints, exits or throws. Buffers belong to the caller, with
 * their sizes; texts are UTF-8 (the board's Windows-1251 is converted both ways).
 *
 * A kelvo_board holds its port from kelvo_open to kelvo_close (the window and kelvo-cli open it
 * for each action instead): a script that reads the ADC in a loop would otherwise pay an opening
 * for every read, and between two openings another program could take the port or send the
 * board something. When the device goes away (cable, USB adapter, a restarted simulator), the
 * next call opens the port again by its name; so it does after a reply that did not come in
 * full, so that the rest of a late reply is never read as the next answer. A handle is used by
 * one thread at a time; different handles (different ports) may be used by different threads
 * at once.
 *
 * Time-outs are the board's: each byte of a reply is waited for at most 101 ms, so a silent
 * board makes a call return within a few tenths of a second. */
#ifndef KELVO_H
#define KELVO_H

#include <stddef.h>
#include <stdint.h>

/* KELVO_VERSION_MAJOR, KELVO_VERSION_MINOR and KELVO_VERSION_PATCH: the version of this header,
 * which the build writes beside it. */
#include "kelvo_version.h"

#if defined(_WIN32)
#if defined(KELVO_BUILDING)
#define KELVO_API __declspec(dllexport)
#else
#define KELVO_API __declspec(dllimport)
#endif
#else
#define KELVO_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef enum kelvo_status {
    KELVO_OK = 0,
    KELVO_ERR_NO_ANSWER = -1,        /* the board is silent, stopped answering a read, or its
                                        port did not take a command's bytes */
    KELVO_ERR_NOT_KELVO = -2,        /* something answered, but no KelvoM board */
    KELVO_ERR_PORT_MISSING = -3,     /* no such port, or a link that leads nowhere */
    KELVO_ERR_PORT_BUSY = -4,        /* another program holds the port */
    KELVO_ERR_PERMISSION = -5,       /* this user may not open the port */
    KELVO_ERR_NOT_SERIAL = -6,       /* the name leads to something that is no serial device */
    KELVO_ERR_PORT_FAILED = -7,      /* the port failed otherwise (the message says how) */
    KELVO_ERR_BAD_ARGUMENT = -8,     /* a null pointer, a value out of range, a text too long */
    KELVO_ERR_BUFFER_TOO_SMALL = -9, /* the caller's buffer cannot hold the whole result */
    KELVO_ERR_NO_MEMORY = -10        /* the library could not get the memory it needed */
} kelvo_status;

/* The library's version, "1.1.0". */
KELVO_API const char* kelvo_version(void);

/* Why the calling thread's latest call that returns a kelvo_status failed, in plain words; ""
 * when that call succeeded (or there was none yet). Each such call sets it afresh, so the words
 * never belong to an earlier failure; the calls that return no status (kelvo_version,
 * kelvo_last_error, kelvo_status_text, kelvo_port_name, kelvo_close) leave it as it was. The
 * text stays until the thread's next call that returns a status. */
KELVO_API const char* kelvo_last_error(void);

/* A short fixed name of a status: "ok", "no answer", "port busy", ... The enumerations that
 * calls take (kelvo_status, kelvo_reference, kelvo_dac_mode) are passed as int, so that any
 * value a caller gives is checked rather than undefined. */
KELVO_API const char* kelvo_status_text(int status);

/* ---- Ports --------------------------------------------------------------------------- */

/* Ports are named "COM1" .. "COM8" (any case) as in the window, or by an absolute device
 * path. */
#define KELVO_PORT_COUNT 8

/* Bytes that hold the longest identity (39 characters) and crystal text (15 characters) in
 * UTF-8 with the terminating NUL: a Windows-1251 character takes up to three bytes. */
#define KELVO_IDENTITY_SIZE 120
#define KELVO_CRYSTAL_SIZE 48

/* Every text of an entry is whole: one that its field cannot hold (a port named by a device
 * path such as "/dev/ttyUSB0" has a name longer than "COM1") is left "" there, never cut, and the
 * call that filled the entry says KELVO_ERR_BUFFER_TOO_SMALL with the rest filled. */
typedef struct kelvo_port_info {
    char name[8];         /* "COM1" */
    char device[260];     /* what the name leads to; "" when nothing */
    kelvo_status state;   /* KELVO_OK when it opened, otherwise why not */
    char state_text[256]; /* as kelvo-cli list says it: "free, board answers: KV..." */
    int board;            /* 1 when a KelvoM board answered */
    char identity[KELVO_IDENTITY_SIZE]; /* what answered the identity request ("" when nothing) */
} kelvo_port_info;

/* One port: opened once, asked for the board's identity, closed. Fills *info whatever the
 * port holds; the result is KELVO_OK unless port_name or info is bad, or a text of the entry
 * does not fit its field (a port named by a path of 8 bytes or more: see
 * kelvo_port_survey_whole). */
KELVO_API kelvo_status kelvo_port_survey(const char* port_name, kelvo_port_info* info);

/* The same survey for a port named by a path of any length (since 1.1): *info as
 * kelvo_port_survey fills it, but a name or device too long for its field is no failure here
 * (the name is port_name itself), and the device comes whole into the caller's buffer of size
 * bytes. KELVO_ERR_BUFFER_TOO_SMALL when that cannot hold it, with *info filled all the same. */
KELVO_API kelvo_status kelvo_port_survey_whole(const char* port_name, kelvo_port_info* info,
                                               char* device, size_t size);

/* COM1 .. COM8, as kelvo-cli list surveys them. infos holds capacity entries; *count gets
 * KELVO_PORT_COUNT. */
KELVO_API kelvo_status kelvo_ports(kelvo_port_info* infos, size_t capacity, size_t* count);

/* The first of COM1 .. COM8 where a KelvoM board answers, copied into port_name.
 * KELVO_ERR_NO_ANSWER when none does. */
KELVO_API kelvo_status kelvo_search(char* port_name, size_t size);

/* ---- A board ------------------------------------------------------------------------- */

typedef struct kelvo_board kelvo_board;

/* Opens the port and asks for the board's identity: KELVO_OK only when a KelvoM board
 * answers (then *board is the handle, otherwise NULL). The port's own failures come back as
 * their statuses. */
KELVO_API kelvo_status kelvo_open(const char* port_name, kelvo_board** board);

/* Releases the port and the handle. NULL is harmless. Sends nothing: say kelvo_quit first
 * when the board should know that the PC is leaving. */
KELVO_API void kelvo_close(kelvo_board* board);

/* The port name the handle was opened with. */
KELVO_API const char* kelvo_port_name(const kelvo_board* board);

/* KELVO_OK when a KelvoM board answers the identity request now. A board that went away and
 * came back (cable, USB adapter, a restarted simulator) is found again on the next call. */
KELVO_API kelvo_status kelvo_present(kelvo_board* board);

/* The identity text (at most 39 characters) and the crystal text (at most 15); buffers of
 * KELVO_IDENTITY_SIZE and KELVO_CRYSTAL_SIZE bytes always hold them. An answer that is no
 * KelvoM board's still comes back, with KELVO_ERR_NOT_KELVO; on any other failure and on
 * KELVO_ERR_BUFFER_TOO_SMALL the text is "" (when size is at least 1). */
KELVO_API kelvo_status kelvo_identity(kelvo_board* board, char* text, size_t size);
KELVO_API kelvo_status kelvo_crystal(kelvo_board* board, char* text, size_t size);

/* The board's clock: the PC's local time of day, or a given second of the day (0 .. 86399). */
KELVO_API kelvo_status kelvo_set_clock(kelvo_board* board);
KELVO_API kelvo_status kelvo_set_clock_seconds(kelvo_board* board, uint32_t seconds_of_day);

/* Tells the board that the PC is leaving ("Q"). */
KELVO_API kelvo_status kelvo_quit(kelvo_board* board);

/* ---- ADC ----------------------------------------------------------------------------- */

typedef enum kelvo_reference {
    KELVO_REF_AREF = 0,    /* the voltage on the AREF pin, given by the caller */
    KELVO_REF_AVCC = 1,    /* the board's supply, given by the caller */
    KELVO_REF_INTERNAL = 2 /* the internal 2.56 V */
} kelvo_reference;

#define KELVO_ADC_CHANNELS 8

/* Selects the reference on the board and the voltage that volts are computed with (ignored
 * for KELVO_REF_INTERNAL, which is 2.56 V; above 0 and finite otherwise). A new handle computes
 * volts under AVCC at 5 V, the window's choice at start-up, but sends nothing: the board keeps
 * whatever reference it had until kelvo_set_reference. */
KELVO_API kelvo_status kelvo_set_reference(kelvo_board* board, int reference, double volts);
KELVO_API kelvo_status kelvo_get_reference(const kelvo_board* board, kelvo_reference* reference,
                                           double* volts);

/* The eight conversion codes (0 .. 1023) and, when volts is not NULL, their voltages under the
 * handle's reference, as the window shows them. */
KELVO_API kelvo_status kelvo_read_adc(kelvo_board* board, uint16_t codes[KELVO_ADC_CHANNELS],
                                      double volts[KELVO_ADC_CHANNELS]);

/* ---- Registers ----------------------------------------------------------------------- */

/* The PORT, DDR and PIN registers of ports B, C, D and E, in that order. */
typedef struct kelvo_registers {
    uint8_t port[4];
    uint8_t ddr[4];
    uint8_t pin[4];
} kelvo_registers;

KELVO_API kelvo_status kelvo_read_registers(kelvo_board* board, kelvo_registers* registers);
/* Writes all twelve (the board ignores what it cannot change, the PIN run among them). */
KELVO_API kelvo_status kelvo_write_registers(kelvo_board* board, const kelvo_registers* registers);

/* ---- LEDs, LCD, DAC ------------------------------------------------------------------ */

/* led: 1 or 2. */
KELVO_API kelvo_status kelvo_set_led(kelvo_board* board, int led, int on);

/* The LCD's text: lines separated by "\n", at most 36 characters in all with each line break
 * counting as two (the window's limit); a text that ends with a line break has no empty last
 * line. The lines go as they are (the window wraps them at its width first); the board shows
 * the first 16 characters of the first two. Characters with no Windows-1251 byte show as "?";
 * a text that is no UTF-8 is a bad argument. */
KELVO_API kelvo_status kelvo_write_lcd(kelvo_board* board, const char* text);

typedef enum kelvo_dac_mode {
    KELVO_DAC_OFF = 0,
    KELVO_DAC_LEVEL = 1,
    KELVO_DAC_SAWTOOTH = 2,
    KELVO_DAC_TRIANGLE = 3,
    KELVO_DAC_SQUARE = 4
} kelvo_dac_mode;

/* minimum is the steady level for KELVO_DAC_LEVEL; the waveforms move from minimum to maximum
 * (a maximum below the minimum runs them downwards). Both levels are 0 .. 255 in every mode;
 * only those that the mode uses go to the board. */
KELVO_API kelvo_status kelvo_set_dac(kelvo_board* board, int mode, int minimum, int maximum);

#ifdef __cplusplus
}
#endif

#endif /* KELVO_H */
