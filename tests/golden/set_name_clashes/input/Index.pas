{* A unit named like the index page. }
unit Index;

interface

type
  {* A class named like TBar of the unit Foo, in other letter case. }
  tbar = class
  end;

{* Looks something up in @see(Gamma.Level, the level). }
procedure Lookup;

implementation

end.
