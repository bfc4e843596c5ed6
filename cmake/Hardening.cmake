# The Debian hardening flags on every program and on the module: stack
# protector, fortified libc calls and a read-only relocation table bound at
# start-up. Fortified calls need the optimiser (glibc warns without it), so
# not in Debug builds, and not under the sanitizers, which check every access
# themselves.
add_compile_options(-fstack-protector-strong)
if(NOT QV_SANITIZE AND NOT QV_BUILD_FUZZ)
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
endif()
add_link_options(-Wl,-z,relro,-z,now)
