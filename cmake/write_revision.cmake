# Run at build time (cmake -P) by the target quenmar_revision: writes OUTPUT,
# the header with the project's VERSION and the Git revision of SOURCE_DIR
# ("-modified" after it when tracked files differ from it; empty when the
# tree is no Git checkout or git is missing). The file is rewritten only when
# its text changes, so a build without a new commit recompiles nothing.
set(revision "")
find_program(QUENMAR_GIT git)
if(QUENMAR_GIT)
  execute_process(COMMAND "${QUENMAR_GIT}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
    OUTPUT_VARIABLE revision RESULT_VARIABLE failed
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(failed)
    set(revision "")
  else()
    # Without optional locks: a commit made while the build runs must not
    # find the index locked by this look.
    execute_process(COMMAND "${QUENMAR_GIT}" --no-optional-locks -C "${SOURCE_DIR}"
                            status --porcelain --untracked-files=no
      OUTPUT_VARIABLE changes RESULT_VARIABLE failed ERROR_QUIET)
    if(failed OR NOT changes STREQUAL "")
      string(APPEND revision "-modified")
    endif()
  endif()
endif()

set(text "// Written by cmake/write_revision.cmake at build time.\n#pragma once\n")
string(APPEND text "#define QUENMAR_VERSION \"${VERSION}\"\n#define QUENMAR_REVISION \"${revision}\"\n")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
