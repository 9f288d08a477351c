# Test builds of the screensaver: the same code with other resources, so each case carries exactly the
# records it needs and no authoring tool is involved.
#
# brvsaver_test_variant(NAME [OMIT RES...] [SET RES=file...])
#   starts from the stub's resources, drops the OMIT ones and replaces the SET ones (files under tests/res;
#   a SET resource the stub lacks, such as SAVEROPTIONS, is added) and builds NAME.scr next to the test
#   programs.
set(BRVSAVER_STUB_RESOURCES
    SCRSETTINGS=res/scrsettings.bin SWFMAINNAME=res/swfmainname.bin SWFDATA=res/swfdata.swf
    BMPLOGO=res/bmplogo.bmp BMPBKGRD=res/bmpbkgrd.bmp
    LABEL00=res/label00.bin LABEL01=res/label01.bin LABEL02=res/label02.bin LABEL03=res/label03.bin
    LABEL04=res/label04.bin LABEL05=res/label05.bin LABEL06=res/label06.bin LABEL07=res/label07.bin
    LABEL08=res/label08.bin LABEL09=res/label09.bin BUTTON00=res/button00.bin)

function(brvsaver_test_variant name)
  cmake_parse_arguments(V "" "" "OMIT;SET" ${ARGN})
  set(rc "LANGUAGE 4, 2\n")
  set(depends "")
  foreach(entry IN LISTS BRVSAVER_STUB_RESOURCES)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 res)
    list(GET pair 1 file)
    set(file ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    if(res IN_LIST V_OMIT)
      continue()
    endif()
    foreach(override IN LISTS V_SET)
      string(REPLACE "=" ";" opair "${override}")
      list(GET opair 0 ores)
      if(ores STREQUAL res)
        list(GET opair 1 ofile)
        set(file ${CMAKE_CURRENT_SOURCE_DIR}/tests/res/${ofile})
      endif()
    endforeach()
    string(APPEND rc "${res} RCDATA \"${file}\"\n")
    list(APPEND depends ${file})
  endforeach()
  foreach(override IN LISTS V_SET)
    string(REPLACE "=" ";" opair "${override}")
    list(GET opair 0 ores)
    list(GET opair 1 ofile)
    if(NOT "${BRVSAVER_STUB_RESOURCES}" MATCHES "(^|;)${ores}=")
      string(APPEND rc "${ores} RCDATA \"${CMAKE_CURRENT_SOURCE_DIR}/tests/res/${ofile}\"\n")
      list(APPEND depends ${CMAKE_CURRENT_SOURCE_DIR}/tests/res/${ofile})
    endif()
  endforeach()
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/variants/${name}.rc "${rc}")
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/variants/${name}.rc PROPERTIES OBJECT_DEPENDS "${depends}")
  brvsaver_variant(${name} ${CMAKE_CURRENT_BINARY_DIR}/variants/${name}.rc OUTPUT_DIR ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(brvsaver_test_variants ${name})
endfunction()

add_custom_target(brvsaver_test_variants)
