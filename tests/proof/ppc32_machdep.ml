(* ppc32_machdep.ml - Frama-C's machine model of the unit's target: 32-bit big-endian PowerPC, SysV ABI *)
(* SPDX-License-Identifier: MIT *)

(* Frama-C's own ppc_32 is another ABI's, with a signed plain char; the
   unit's target has it unsigned, and its sizes and alignments as
   powerpc-linux-gnu-gcc gives them.  prove.sh loads this with
   -load-script and names the model with -machdep ppc32. *)
let () =
  File.new_machdep "ppc32"
    {
      Machdeps.ppc_32 with
      Cil_types.version = "powerpc-linux-gnu, 32-bit big-endian PowerPC";
      compiler = "gcc";
      char_is_unsigned = true;
      size_t = "unsigned int";
      wchar_t = "long";
      alignof_longlong = 8;
      alignof_double = 8;
      alignof_longdouble = 16;
    }
