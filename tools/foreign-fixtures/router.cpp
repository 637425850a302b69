// A small packet router's firmware, freestanding C++ without exceptions or
// run-time type information: ports receive frames into fixed rings, a routing
// table sends each frame to an output port, and a statistics block counts
// what happened. It is written to give the debugging information of a real
// C++ program: classes with single and multiple inheritance and virtual
// functions, nested and anonymous namespaces, class and function templates,
// references and rvalue references, static data members, nested types
// declared before the data members, member functions with `this`, an
// interrupt handler and, optimised, inlined members, location lists and a
// .constprop clone.
// Built by build-programs.sh.

#if defined(__sh__)
#define INTERRUPT __attribute__((interrupt_handler))
#else
#define INTERRUPT
#endif

using u8 = unsigned char;
using u16 = unsigned short;
using u32 = unsigned int;

extern "C" {
void *memset(void *target, int value, unsigned long length) {
  volatile u8 *byte = static_cast<u8 *>(target);
  while (length--) *byte++ = static_cast<u8>(value);
  return target;
}

void *memcpy(void *target, const void *source, unsigned long length) {
  volatile u8 *to = static_cast<u8 *>(target);
  const u8 *from = static_cast<const u8 *>(source);
  while (length--) *to++ = *from++;
  return target;
}

// Called if a pure virtual function is reached through a half-built object.
void __cxa_pure_virtual() {
  for (;;) {
  }
}

volatile u32 wire_out;
volatile u32 fault_code;
}

namespace net {

// Frame declares its types before its data members.
struct Frame {
  enum class Kind : u8 { data, control, ping = 7 };
  struct Header {
    u8 source;
    u8 destination;
    Kind kind;
    u8 hops : 4;
    u8 urgent : 1;
  };
  union Payload {
    u32 words[3];
    u8 bytes[12];
  };

  Header header;
  Payload payload;
  u16 length;

  constexpr Frame() : header{}, payload{}, length(0) {}
  u32 checksum() const {
    u32 sum = header.source ^ (header.destination << 8);
    for (u16 i = 0; i < length && i < sizeof payload.bytes; ++i) sum = (sum << 1) + payload.bytes[i];
    return sum;
  }
};

template <typename T, u32 Capacity>
class Ring {
 public:
  static constexpr u32 capacity = Capacity;

  bool push(const T &item) {
    const u32 next = (head_ + 1) % Capacity;
    if (next == tail_) {
      ++overflows_;
      return false;
    }
    items_[head_] = item;
    head_ = next;
    return true;
  }
  bool pop(T &out) {
    if (empty()) return false;
    out = items_[tail_];
    tail_ = (tail_ + 1) % Capacity;
    return true;
  }
  bool empty() const { return this->head_ == this->tail_; }
  u32 overflows() const { return overflows_; }

 private:
  T items_[Capacity];
  u32 head_ = 0;
  u32 tail_ = 0;
  u32 overflows_ = 0;
};

namespace stats {

struct Counters {
  u32 received;
  u32 forwarded;
  u32 dropped;
  struct {
    u32 bad_checksum;
    u32 no_route;
  } errors;
};

Counters totals;

template <typename T>
inline T saturating_add(T value, T step) {
  const T sum = static_cast<T>(value + step);
  return sum < value ? value : sum;
}

}  // namespace stats

class Port {
 public:
  constexpr explicit Port(u8 id) : id_(id) {}
  virtual bool send(const Frame &frame) = 0;
  virtual bool receive(Frame &frame) = 0;
  virtual u32 speed() const { return 10; }
  u8 id() const { return id_; }

  static u32 instances;

 protected:
  u8 id_;
};

u32 Port::instances = 0;

class Logger {
 public:
  virtual void note(u32 code) { last_ = code; }
  u32 last() const { return last_; }

 protected:
  u32 last_ = 0;
};

namespace {

// Whitens a word before it goes on the wire; every caller gives the same seed,
// so optimised GCC makes a .constprop clone.
__attribute__((noinline)) u32 scramble(u32 value, u32 seed) {
  for (u32 round = 0; round < 4; ++round) value = (value ^ seed) * 0x9e37u + (value >> 7);
  return value;
}

}  // namespace

// Single inheritance: a port whose frames go round a ring.
class LoopbackPort : public Port {
 public:
  constexpr explicit LoopbackPort(u8 id) : Port(id) {}
  bool send(const Frame &frame) override { return ring_.push(frame); }
  bool receive(Frame &frame) override { return ring_.pop(frame); }

 private:
  Ring<Frame, 4> ring_;
};

// Multiple inheritance: a port that also logs, with a second vtable pointer.
class SerialPort : public Port, public Logger {
 public:
  enum Parity { none, even, odd };

  constexpr SerialPort(u8 id, Parity parity) : Port(id), parity_(parity) {}
  bool send(const Frame &frame) override {
    wire_out = scramble(frame.checksum() ^ parity_, 0x5a5au);
    note(frame.length);
    return true;
  }
  bool receive(Frame &frame) override {
    if (pending_ == 0) return false;
    --pending_;
    frame.header.source = id_;
    frame.header.kind = Frame::Kind::data;
    frame.length = 4;
    frame.payload.words[0] = pending_ * 0x01010101u;
    return true;
  }
  u32 speed() const override { return parity_ == none ? 115 : 96; }
  void note(u32 code) override { Logger::note(code + (static_cast<u32>(id_) << 16)); }
  void arm(u32 frames) { pending_ = frames; }

 private:
  Parity parity_;
  u32 pending_ = 0;
};

}  // namespace net

namespace {

using net::Frame;

struct Route {
  u8 destination;
  u8 port;
};

const Route table[] = {{1, 0}, {2, 1}, {3, 1}, {9, 2}};

net::LoopbackPort loopback(0);
net::SerialPort serial_a(1, net::SerialPort::even);
net::SerialPort serial_b(2, net::SerialPort::none);
net::Port *const ports[] = {&loopback, &serial_a, &serial_b};

int find_route(u8 destination) {
  for (const Route &route : table)
    if (route.destination == destination) return route.port;
  return -1;
}

// Takes the frame by rvalue reference: the caller gives it away.
bool forward(Frame &&frame) {
  const int port = find_route(frame.header.destination);
  if (port < 0) {
    net::stats::totals.errors.no_route = net::stats::saturating_add<u32>(net::stats::totals.errors.no_route, 1);
    return false;
  }
  ++frame.header.hops;
  return ports[port]->send(frame);
}

template <unsigned Lanes>
u32 sweep(net::Port *const (&list)[Lanes]) {
  u32 moved = 0;
  Frame frame;
  for (net::Port *port : list) {
    while (port->receive(frame)) {
      ++net::stats::totals.received;
      frame.header.destination = static_cast<u8>(1 + (frame.payload.bytes[0] & 3));
      if (forward(static_cast<Frame &&>(frame)))
        ++moved;
      else
        ++net::stats::totals.dropped;
    }
  }
  net::stats::totals.forwarded += moved;
  return moved;
}

}  // namespace

static u32 ticks;

extern "C" INTERRUPT void tick_handler() {
  static u16 slow;
  ++ticks;
  if ((ticks & 15) == 0) {
    ++slow;
    serial_a.arm(net::scramble(slow, 0x5a5au) & 3);
  }
}

extern "C" void start() {
  net::Port::instances = sizeof ports / sizeof ports[0];
  serial_b.arm(2);
  auto total_speed = [](net::Port *const *list, u32 count) {
    u32 sum = 0;
    for (u32 i = 0; i < count; ++i) sum += list[i]->speed();
    return sum;
  };
  fault_code = total_speed(ports, net::Port::instances);
  for (u32 round = 0; round < 64; ++round) {
    tick_handler();
    if (sweep(ports) == 0) serial_b.note(round);
  }
  fault_code = serial_a.last() + serial_b.last() + net::stats::totals.forwarded +
               net::Ring<Frame, 4>::capacity + ticks;
  for (;;) {
  }
}
