# The built-in Chinese translation: resources/lang/zh-CN.ts compiled by lrelease and carried,
# with its source, as ":/lang/zh-CN.qm" and ":/lang/zh-CN.ts" in the core library.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)
set(_orvane_ts "${PROJECT_SOURCE_DIR}/resources/lang/zh-CN.ts")
qt_add_lrelease(orvane_core TS_FILES "${_orvane_ts}" QM_FILES_OUTPUT_VARIABLE _orvane_qm)
set_source_files_properties(${_orvane_qm} PROPERTIES QT_RESOURCE_ALIAS zh-CN.qm)
set_source_files_properties("${_orvane_ts}" PROPERTIES QT_RESOURCE_ALIAS zh-CN.ts)
# zlib at level 9 and rcc's threshold: the source shrinks well and is compressed, the compiled
# file gains too little and is stored as it is.
qt_add_resources(orvane_core translations PREFIX "/lang"
    OPTIONS --compress-algo zlib --compress 9
    FILES ${_orvane_qm} "${_orvane_ts}")
