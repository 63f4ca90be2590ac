{* A unit named like a class of an earlier unit. }
unit Gamma;

interface

const
  {* A constant of the unit Gamma. }
  Level = 1;

implementation

end.
