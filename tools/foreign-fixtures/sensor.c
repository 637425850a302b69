/* A small sensor hub's firmware, freestanding: interrupt handlers fill a ring
   buffer of samples, a filter smooths them per channel and a router hands the
   result to one of several sinks through a table of function pointers. It is
   written to give the debugging information of a real program: nested and
   anonymous structures and unions, bit fields, arrays of structures and of
   structures of structures, named and unnamed enumerations, void pointers,
   function pointers, statics in a file and in functions, and, optimised,
   locals in registers and location lists, inlined functions and the clones
   GCC makes (.part, .isra, .constprop). Built by build-programs.sh. */

#if defined(__sh__)
#define INTERRUPT __attribute__((interrupt_handler))
#else
#define INTERRUPT
#endif
#define NOINLINE __attribute__((noinline))

typedef unsigned char u8;
typedef unsigned short u16;
typedef unsigned int u32;
typedef signed int s32;

#define CHANNELS 4
#define RING_SIZE 16
#define SINKS 3

enum channel_kind { KIND_TEMPERATURE, KIND_PRESSURE = 3, KIND_HUMIDITY, KIND_LIGHT = 10 };

/* An unnamed enumeration, one with a typedef and a variable of an unnamed
   one: each is its own kind of record in the DWARF. */
enum { STATE_IDLE, STATE_SAMPLING, STATE_FAULT = 0x80 };
typedef enum { LEVEL_LOW = -1, LEVEL_NORMAL, LEVEL_HIGH } alarm_level;
enum { ROUTE_DROP, ROUTE_LOG, ROUTE_FORWARD } route_policy = ROUTE_LOG;

struct calibration {
  s32 offset;
  u16 gain;
  u16 shift;
};

struct sample {
  u32 stamp;
  union {
    s32 raw;
    struct {
      u16 low;
      u16 high;
    } halves;
  } value;
  struct {
    unsigned int channel : 2;
    unsigned int kind : 4;
    unsigned int overrun : 1;
    signed int trend : 3;
    unsigned int : 0;
    unsigned int sequence : 12;
  } tag;
};

struct ring {
  struct sample slots[RING_SIZE];
  u8 head;
  u8 tail;
  u16 dropped;
};

/* Anonymous members: their fields are reached as if they were the parent's. */
struct channel {
  enum channel_kind kind;
  struct calibration cal;
  union {
    s32 last;
    u8 last_bytes[4];
  };
  struct {
    s32 sum;
    s32 window[4];
    u8 next;
  };
  alarm_level level;
  u32 enabled : 1;
  u32 faulted : 1;
  u32 reserved : 30;
};

struct board {
  struct {
    struct channel channels[CHANNELS];
    u8 count;
  } analog;
  struct ring ring;
};

typedef void (*sink_fn)(const void *context, s32 value);

struct sink {
  const char *name;
  sink_fn deliver;
  void *context;
  u32 delivered;
};

struct route_entry {
  struct {
    u8 channel;
    u8 sink;
  } key;
  alarm_level above;
};

struct board board;
struct sink sinks[SINKS];
struct route_entry routes[CHANNELS] = {
    {{0, 0}, LEVEL_NORMAL}, {{1, 1}, LEVEL_HIGH}, {{2, 2}, LEVEL_LOW}, {{3, 1}, LEVEL_NORMAL}};
struct calibration factory[CHANNELS][2] = {
    {{0, 256, 8}, {-4, 260, 8}}, {{10, 128, 7}, {12, 130, 7}},
    {{-2, 512, 9}, {-1, 500, 9}}, {{0, 64, 6}, {1, 66, 6}}};
void *scratch_area;
volatile u32 sink_port;
volatile s32 result_port;
volatile u32 timer_count;
u8 hub_state = STATE_IDLE;

static u32 log_lines;
static u8 log_buffer[32];
static const char sink_names[SINKS][8] = {"log", "radio", "display"};

void *memset(void *target, int value, unsigned long length) {
  volatile u8 *byte = target;
  while (length--) *byte++ = (u8)value;
  return target;
}

void *memcpy(void *target, const void *source, unsigned long length) {
  volatile u8 *to = target;
  const u8 *from = source;
  while (length--) *to++ = *from++;
  return target;
}

static inline u32 ring_next(u32 index) { return (index + 1) & (RING_SIZE - 1); }

static inline int ring_empty(const struct ring *r) { return r->head == r->tail; }

static int ring_push(struct ring *r, const struct sample *s) {
  u32 next = ring_next(r->head);
  if (next == r->tail) {
    ++r->dropped;
    return 0;
  }
  memcpy(&r->slots[r->head], s, sizeof *s);
  r->head = (u8)next;
  return 1;
}

static int ring_pop(struct ring *r, struct sample *out) {
  if (ring_empty(r)) return 0;
  memcpy(out, &r->slots[r->tail], sizeof *out);
  r->tail = (u8)ring_next(r->tail);
  return 1;
}

/* Reads one field of the calibration it is given: optimised for size, GCC
   passes that field alone (an .isra clone). */
static s32 apply_offset(const struct calibration *cal, s32 raw) {
  s32 offset = cal->offset;
  s32 adjusted = raw;
  int step;
  for (step = 0; step < 8; ++step) {
    adjusted += offset >> step;
    if (adjusted > 0x7000)
      adjusted -= offset;
    else
      adjusted ^= step;
  }
  return adjusted;
}

/* Always called with the same shift: an .constprop clone when optimised. */
static NOINLINE s32 scale(s32 value, u16 gain, u16 shift) {
  s32 product = value * gain;
  s32 rounding = 1 << (shift - 1);
  if (product < 0) rounding = -rounding;
  return (product + rounding) >> shift;
}

/* A cheap test in front of a long body: GCC inlines the test and calls the
   rest (a .part clone). */
static void log_value(s32 value) {
  u8 digits[12];
  int count = 0;
  u32 magnitude;
  if (route_policy == ROUTE_DROP) return;
  magnitude = value < 0 ? (u32)-value : (u32)value;
  do {
    digits[count++] = (u8)"0123456789abcdef"[magnitude & 15];
    magnitude >>= 4;
  } while (magnitude != 0 && count < 11);
  if (value < 0) digits[count++] = '-';
  while (count > 0) {
    log_buffer[log_lines & 31] = digits[--count];
    ++log_lines;
  }
  log_buffer[log_lines & 31] = '\n';
  ++log_lines;
}

static void sink_log(const void *context, s32 value) {
  const struct sink *self = context;
  log_value(value);
  sink_port = (u32)self->delivered;
}

static void sink_radio(const void *context, s32 value) {
  const u8 *bytes = context;
  static u32 packets;
  ++packets;
  sink_port = (u32)value ^ bytes[0] ^ packets;
}

static void sink_display(const void *context, s32 value) {
  static s32 shown = -1;
  (void)context;
  if (value != shown) {
    shown = value;
    result_port = shown;
  }
}

static s32 filter(struct channel *ch, s32 raw) {
  s32 calibrated = scale(apply_offset(&ch->cal, raw), ch->cal.gain, 8);
  ch->sum -= ch->window[ch->next];
  ch->window[ch->next] = calibrated;
  ch->sum += calibrated;
  ch->next = (u8)((ch->next + 1) & 3);
  ch->last = ch->sum >> 2;
  if (ch->last > 1000)
    ch->level = LEVEL_HIGH;
  else if (ch->last < -1000)
    ch->level = LEVEL_LOW;
  else
    ch->level = LEVEL_NORMAL;
  return ch->last;
}

static void route(const struct sample *s, s32 value) {
  const struct route_entry *entry = &routes[s->tag.channel];
  struct sink *target = &sinks[entry->key.sink];
  if (board.analog.channels[s->tag.channel].level < entry->above) return;
  target->deliver(target, value);
  ++target->delivered;
}

INTERRUPT void timer_handler(void) {
  static u16 sequence;
  struct sample s;
  u32 channel = timer_count & (CHANNELS - 1);
  ++timer_count;
  s.stamp = timer_count;
  s.value.raw = (s32)(timer_count * 37u) - 300;
  s.tag.channel = channel;
  s.tag.kind = board.analog.channels[channel].kind;
  s.tag.overrun = 0;
  s.tag.trend = s.value.halves.low & 1 ? 1 : -1;
  s.tag.sequence = ++sequence;
  if (!ring_push(&board.ring, &s)) board.analog.channels[channel].faulted = 1;
}

INTERRUPT void fault_handler(void) {
  hub_state = STATE_FAULT;
  board.ring.head = board.ring.tail = 0;
}

typedef void (*vector)(void);
const vector vectors[2] = {timer_handler, fault_handler};

static void calibrate(struct board *b) {
  u32 i;
  static const enum channel_kind kinds[CHANNELS] = {KIND_TEMPERATURE, KIND_PRESSURE,
                                                    KIND_HUMIDITY, KIND_LIGHT};
  for (i = 0; i < CHANNELS; ++i) {
    struct channel *ch = &b->analog.channels[i];
    ch->kind = kinds[i];
    memcpy(&ch->cal, &factory[i][i & 1], sizeof ch->cal);
    ch->enabled = 1;
    ch->level = LEVEL_NORMAL;
    if (apply_offset(&ch->cal, 0) != apply_offset(&factory[i][0], 0)) log_value((s32)i);
  }
  b->analog.count = CHANNELS;
}

static void setup_sinks(void) {
  static u8 radio_key[4] = {0x5a, 0xa5, 0x3c, 0xc3};
  sink_fn handlers[SINKS];
  void *contexts[SINKS];
  u32 i;
  handlers[0] = sink_log;
  handlers[1] = sink_radio;
  handlers[2] = sink_display;
  contexts[0] = &sinks[0];
  contexts[1] = radio_key;
  contexts[2] = 0;
  for (i = 0; i < SINKS; ++i) {
    sinks[i].name = sink_names[i];
    sinks[i].deliver = handlers[i];
    sinks[i].context = contexts[i];
  }
  scratch_area = log_buffer;
}

int process_pending(struct board *b) {
  struct sample s;
  int handled = 0;
  hub_state = STATE_SAMPLING;
  while (ring_pop(&b->ring, &s)) {
    struct channel *ch = &b->analog.channels[s.tag.channel];
    s32 value;
    if (!ch->enabled) continue;
    value = filter(ch, s.value.raw);
    route(&s, value);
    ++handled;
  }
  hub_state = STATE_IDLE;
  return handled;
}

void start(void) {
  int rounds;
  calibrate(&board);
  setup_sinks();
  for (rounds = 0; rounds < 40; ++rounds) {
    vectors[0]();
    if ((rounds & 7) == 7) result_port = process_pending(&board);
  }
  vectors[1]();
  route_policy = ROUTE_FORWARD;
  result_port = (s32)log_lines + board.ring.dropped + ((u8 *)scratch_area)[0];
  for (;;) {
  }
}
