/* ROM at 0x1000, RAM at 0x80000: .data is kept in ROM after the code and
   copied to RAM at start-up, so its load address differs from its address. */
ENTRY(start)
MEMORY {
  rom (rx) : ORIGIN = 0x1000, LENGTH = 64K
  ram (rw) : ORIGIN = 0x80000, LENGTH = 16K
}
SECTIONS {
  .text : { *(.text*) *(.rodata*) } > rom
  .data : { *(.data*) } > ram AT > rom
  .bss : { *(.bss*) *(COMMON) } > ram
}
