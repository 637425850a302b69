#pragma once

namespace quenmar::platform {

/// The processors this process may run on: its affinity mask where the
/// system has one (a run under `taskset` or in a container limited to two
/// CPUs gets two), at least 1.
unsigned UsableProcessors();

}  // namespace quenmar::platform
