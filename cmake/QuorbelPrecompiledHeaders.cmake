# Headers that nearly every unit of the application and of its tests reads,
# compiled once per target. The list stays small: GCC maps the whole
# precompiled header into every unit, so a heavy one (the JSON libraries, the
# widget classes) costs the small units more than it saves the big ones.
set(QUORBEL_PCH_HEADERS
  <chrono> <functional> <memory> <optional> <string> <string_view> <vector>
  <QHash> <QList> <QObject> <QPointer> <QString> <QStringList>)

set(QUORBEL_TEST_PCH_HEADERS ${QUORBEL_PCH_HEADERS} <gtest/gtest.h>)

# The test executables share one precompiled header: the first one to ask
# builds it and the others reuse it (their compile flags are the same).
function(quorbel_use_test_pch target)
  get_property(owner GLOBAL PROPERTY QUORBEL_TEST_PCH_OWNER)
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${QUORBEL_TEST_PCH_HEADERS})
    set_property(GLOBAL PROPERTY QUORBEL_TEST_PCH_OWNER ${target})
  endif()
endfunction()
