{* A record named like a class of another unit, records nested 200 deep and
   a helper for a type that is not documented. }
unit Things;

{$mode delphi}

interface

type
  {* The record. }
  TThing = record
    {* Makes one. }
    procedure Make;
  end;

  {* The outermost of 200 records nested in type sections. }
  TDeep = record
  type
  T1 = record type
  T2 = record type
  T3 = record type
  T4 = record type
  T5 = record type
  T6 = record type
  T7 = record type
  T8 = record type
  T9 = record type
  T10 = record type
  T11 = record type
  T12 = record type
  T13 = record type
  T14 = record type
  T15 = record type
  T16 = record type
  T17 = record type
  T18 = record type
  T19 = record type
  T20 = record type
  T21 = record type
  T22 = record type
  T23 = record type
  T24 = record type
  T25 = record type
  T26 = record type
  T27 = record type
  T28 = record type
  T29 = record type
  T30 = record type
  T31 = record type
  T32 = record type
  T33 = record type
  T34 = record type
  T35 = record type
  T36 = record type
  T37 = record type
  T38 = record type
  T39 = record type
  T40 = record type
  T41 = record type
  T42 = record type
  T43 = record type
  T44 = record type
  T45 = record type
  T46 = record type
  T47 = record type
  T48 = record type
  T49 = record type
  T50 = record type
  T51 = record type
  T52 = record type
  T53 = record type
  T54 = record type
  T55 = record type
  T56 = record type
  T57 = record type
  T58 = record type
  T59 = record type
  T60 = record type
  T61 = record type
  T62 = record type
  T63 = record type
  T64 = record type
  T65 = record type
  T66 = record type
  T67 = record type
  T68 = record type
  T69 = record type
  T70 = record type
  T71 = record type
  T72 = record type
  T73 = record type
  T74 = record type
  T75 = record type
  T76 = record type
  T77 = record type
  T78 = record type
  T79 = record type
  T80 = record type
  T81 = record type
  T82 = record type
  T83 = record type
  T84 = record type
  T85 = record type
  T86 = record type
  T87 = record type
  T88 = record type
  T89 = record type
  T90 = record type
  T91 = record type
  T92 = record type
  T93 = record type
  T94 = record type
  T95 = record type
  T96 = record type
  T97 = record type
  T98 = record type
  T99 = record type
  T100 = record type
  T101 = record type
  T102 = record type
  T103 = record type
  T104 = record type
  T105 = record type
  T106 = record type
  T107 = record type
  T108 = record type
  T109 = record type
  T110 = record type
  T111 = record type
  T112 = record type
  T113 = record type
  T114 = record type
  T115 = record type
  T116 = record type
  T117 = record type
  T118 = record type
  T119 = record type
  T120 = record type
  T121 = record type
  T122 = record type
  T123 = record type
  T124 = record type
  T125 = record type
  T126 = record type
  T127 = record type
  T128 = record type
  T129 = record type
  T130 = record type
  T131 = record type
  T132 = record type
  T133 = record type
  T134 = record type
  T135 = record type
  T136 = record type
  T137 = record type
  T138 = record type
  T139 = record type
  T140 = record type
  T141 = record type
  T142 = record type
  T143 = record type
  T144 = record type
  T145 = record type
  T146 = record type
  T147 = record type
  T148 = record type
  T149 = record type
  T150 = record type
  T151 = record type
  T152 = record type
  T153 = record type
  T154 = record type
  T155 = record type
  T156 = record type
  T157 = record type
  T158 = record type
  T159 = record type
  T160 = record type
  T161 = record type
  T162 = record type
  T163 = record type
  T164 = record type
  T165 = record type
  T166 = record type
  T167 = record type
  T168 = record type
  T169 = record type
  T170 = record type
  T171 = record type
  T172 = record type
  T173 = record type
  T174 = record type
  T175 = record type
  T176 = record type
  T177 = record type
  T178 = record type
  T179 = record type
  T180 = record type
  T181 = record type
  T182 = record type
  T183 = record type
  T184 = record type
  T185 = record type
  T186 = record type
  T187 = record type
  T188 = record type
  T189 = record type
  T190 = record type
  T191 = record type
  T192 = record type
  T193 = record type
  T194 = record type
  T195 = record type
  T196 = record type
  T197 = record type
  T198 = record type
  T199 = record type
  T200 = record type
  TLast = Integer;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  procedure P; end;
  end;

  {* More for a type nobody documents. }
  TMissingHelper = record helper for TMissing
    procedure Fix;
  end;

implementation

end.
