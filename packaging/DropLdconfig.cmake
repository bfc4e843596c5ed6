# Run by CPack after it made the package (CPACK_POST_BUILD_SCRIPTS).
#
# CPack's Debian generator adds postinst and postrm scripts that call
# ldconfig for every shared object below /usr/lib, our private module in
# /usr/lib/quorvane included. That folder is not on the library path (the
# programs find the module through their RUNPATH), so ldconfig has nothing to
# do for it; the package is made again without the two scripts. Any other
# content in them stops the build rather than being dropped unseen.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    set(dir "${deb}.tree")
    file(REMOVE_RECURSE "${dir}")
    execute_process(COMMAND dpkg-deb -R "${deb}" "${dir}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "dpkg-deb -R ${deb} failed")
    endif()
    foreach(script postinst postrm)
        set(path "${dir}/DEBIAN/${script}")
        if(NOT EXISTS "${path}")
            continue()
        endif()
        file(STRINGS "${path}" lines)
        foreach(line IN LISTS lines)
            string(STRIP "${line}" line)
            if(NOT line STREQUAL "" AND NOT line MATCHES "^(#|set -e$|if \\[ \"\\$1\" = \"(configure|remove)\" \\]; then$|ldconfig$|fi$)")
                message(FATAL_ERROR "${script} does more than call ldconfig: ${line}")
            endif()
        endforeach()
        file(REMOVE "${path}")
    endforeach()
    execute_process(COMMAND dpkg-deb --root-owner-group -b "${dir}" "${deb}"
        OUTPUT_QUIET RESULT_VARIABLE rc)
    file(REMOVE_RECURSE "${dir}")
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "dpkg-deb -b ${deb} failed")
    endif()
endforeach()
