/* A small freestanding program with what a debugger's viewer shows: globals of
   base, structure, union, array, bit-field, pointer and enumeration types,
   statics in a file and in a function, external and static functions with
   parameters and locals, and a label. Built by build.sh into the fixtures of
   tests/fixtures/foreign/. */

typedef unsigned char u8;

enum mode { MODE_OFF, MODE_ON = 4, MODE_AUTO };

struct point {
  short x;
  short y;
};

struct sample {
  unsigned long stamp;
  struct point where;
  u8 flags[3];
  unsigned int ready : 1;
  unsigned int level : 5;
  signed int delta : 7;
  struct sample *next;
};

union word {
  unsigned long long whole;
  unsigned short halves[4];
};

struct sample samples[4];
union word shared_word;
enum mode current_mode = MODE_AUTO;
long int counter = 7;
short int table[5] = {1, 2, 3, 4, 5};
const char *greeting = "hello";
static unsigned short file_static = 0x1234;
volatile long long int ticks;
float ratio = 0.5f;
double precise = 2.25;

static int scale(int value, int factor) {
  int product = value * factor;
  return product + file_static;
}

int accumulate(const struct sample *s, int count) {
  static int calls;
  int total = 0;
  int i;
  ++calls;
  for (i = 0; i < count; ++i) {
    total += scale(s[i].where.x, s[i].level);
    if (total > 1000) goto done;
  }
done:
  return total + calls;
}

void start(void) {
  struct sample local = {0};
  local.ready = 1;
  local.level = 3;
  local.delta = -2;
  local.where.x = table[2];
  samples[0] = local;
  samples[1].next = &samples[0];
  shared_word.halves[1] = (unsigned short)accumulate(samples, 2);
  counter += current_mode;
  ticks = counter * 3;
  for (;;) {
  }
}
