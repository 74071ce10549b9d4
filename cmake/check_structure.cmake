# Fails the build when a source file breaks one of the code's structural rules.
#
# 1. Includes follow the layers:
#   app → content → sim → game → CoreGameplay → platform (engine layer) → backends
# Each folder lists the folders it may include from; the engine layer never includes a backend's
# headers, and only a backend includes its library's own headers. Run by the build (see
# CMakeLists.txt) with -DROOT=<source tree>; prints every offending line, then fails.
#
# 2. A per-thread value that belongs to the engine is declared as arena::EngineLocal, which
#    registers it with the kept tables. Any other `thread_local` in the game's code must say on its
#    line, or the line above, that it is "not engine state" (and why): a forgotten registration
#    would let a restored kept table overwrite the value's memory.
set(engine "platform/(core|arena|input|render|ui|shake|audio|text|[a-z_0-9]+\\.h)")
set(backend "platform/(sdl|box2d|sqlite|sandbox|web)/")
set(framework "CoreGameplay/")

# folder regex | regex of the project headers it may include
set(rules
  "^${backend}|^platform/"
  "^platform/|^${engine}"
  "^CoreGameplay/|^(${engine}|CoreGameplay/)"
  "^game/|^(${engine}|CoreGameplay/|game/)"
  "^sim/|^(${engine}|CoreGameplay/|game/|sim/)"
  "^content/|^(${engine}|CoreGameplay/|game/|sim/|content/)"
  "^tools/|^(${engine}|CoreGameplay/|game/|sim/|tools/)"
  "^app/|^(platform/|CoreGameplay/|game/|sim/|content/|app/)")
# A library's own headers belong to its backend.
set(libraries
  "<SDL|^platform/(sdl|web)/"
  "<box2d/|^platform/box2d/"
  "<sqlite3|^platform/sqlite/"
  "<png\\.h|^platform/sdl/")
set(project_dirs "platform|CoreGameplay|game|sim|content|app|tools")

file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/platform/*" "${ROOT}/CoreGameplay/*"
     "${ROOT}/game/*" "${ROOT}/sim/*" "${ROOT}/content/*" "${ROOT}/app/*" "${ROOT}/tools/*")
list(FILTER sources INCLUDE REGEX "\\.(h|cpp)$")
set(faults 0)
foreach(file ${sources})
  set(allowed "")
  foreach(rule ${rules})
    string(FIND "${rule}" "|^" cut)
    string(SUBSTRING "${rule}" 0 ${cut} where)
    math(EXPR from "${cut} + 1")
    string(SUBSTRING "${rule}" ${from} -1 may)
    if(file MATCHES "${where}")
      set(allowed "${may}")
      break()
    endif()
  endforeach()
  file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "" target "${line}")
    if(target MATCHES "^\"((${project_dirs})/[^\"]*)\"")
      set(header "${CMAKE_MATCH_1}")
      if(NOT header MATCHES "${allowed}")
        message("${file}: includes ${header}, which its layer may not use")
        math(EXPR faults "${faults} + 1")
      endif()
    else()
      foreach(lib ${libraries})
        string(FIND "${lib}" "|^" cut)
        string(SUBSTRING "${lib}" 0 ${cut} what)
        math(EXPR from "${cut} + 1")
        string(SUBSTRING "${lib}" ${from} -1 owner)
        if(target MATCHES "^${what}" AND NOT file MATCHES "${owner}")
          message("${file}: includes ${target}, a library only its backend may include")
          math(EXPR faults "${faults} + 1")
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()
foreach(file ${sources})
  if(file MATCHES "^platform/arena/")
    continue()
  endif()
  file(READ "${ROOT}/${file}" text)
  string(FIND "${text}" "thread_local" at)
  if(at EQUAL -1)
    continue()
  endif()
  # One list item per line (semicolons and brackets would upset CMake's lists).
  string(REGEX REPLACE "[][;]" "," text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(previous "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "(^|[^a-zA-Z_])thread_local[ \t]" AND NOT line MATCHES "^[ \t]*//")
      string(TOLOWER "${line}${previous}" both)
      if(NOT both MATCHES "not engine state")
        message("${file}:${number}: a thread_local that is neither arena::EngineLocal nor marked \"not engine state\"")
        math(EXPR faults "${faults} + 1")
      endif()
    endif()
    set(previous "${line}")
  endforeach()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} fault(s) against the code's structure (cmake/check_structure.cmake says what each rule is)")
endif()
