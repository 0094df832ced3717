# Checks of what the package installs: the programs' versions, the man pages,
# the bash completion and the desktop metadata. Each runs in well under a
# second, so they run with every ctest. A missing checker fails its test
# rather than skipping it: scripts/bootstrap.sh installs them all.
find_program(KV_BASH bash)
find_program(KV_MAN man)
find_program(KV_DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(KV_APPSTREAMCLI appstreamcli)

# kv_packaging_test(NAME TOOL_VARIABLE PACKAGE COMMAND...): the test, or one
# that fails naming the Debian package to install when the tool is missing.
# (The command passes through a list: no semicolons in it.)
function(kv_packaging_test name tool package)
  if(${tool})
    add_test(NAME ${name} COMMAND ${ARGN})
  else()
    add_test(NAME ${name} COMMAND sh -c "echo '${package} is not installed (scripts/bootstrap.sh)'; exit 1")
  endif()
  set_tests_properties(${name} PROPERTIES LABELS packaging)
endfunction()

string(REPLACE "." "\\." version_pattern ${PROJECT_VERSION})
if(KV_BUILD_APP)
  # Without a display: --version must answer before Qt looks for one.
  add_test(NAME kvlearn_version_without_display
    COMMAND env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $<TARGET_FILE:kvlearn> --version)
  set_tests_properties(kvlearn_version_without_display PROPERTIES LABELS packaging
    PASS_REGULAR_EXPRESSION "^kvlearn ${version_pattern}\n$")

  kv_packaging_test(desktop_entry_valid KV_DESKTOP_FILE_VALIDATE desktop-file-utils
    sh -c "out=$(\"$0\" \"$1\" 2>&1) && [ -z \"$out\" ] || (echo \"$out\" && false)"
    ${KV_DESKTOP_FILE_VALIDATE} ${desktop_file})
  # Clean means no issue at all, pedantic ones included (those do not fail
  # appstreamcli itself).
  kv_packaging_test(appstream_metadata_valid KV_APPSTREAMCLI appstream
    sh -c "out=$(\"$0\" validate --no-net --pedantic --explain \"$1\" 2>&1) && ! echo \"$out\" | grep -q '^[EWIP]:' || (echo \"$out\" && false)"
    ${KV_APPSTREAMCLI} ${metainfo_file})
endif()

kv_packaging_test(bash_completion KV_BASH bash
  ${KV_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/test-completion.sh $<TARGET_FILE:kvcodes>
  ${CMAKE_CURRENT_SOURCE_DIR}/kvcodes.bash)

if(KV_HELP2MAN)
  kv_packaging_test(man_pages_render KV_MAN man-db
    sh ${CMAKE_CURRENT_SOURCE_DIR}/test-man-pages.sh $<TARGET_FILE:kvcodes> ${kv_man_pages})
endif()
